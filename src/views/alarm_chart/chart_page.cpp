/*
 * Fills the grid behind the charts from one record and tells where each chart lies. The record's
 * class row picks one of two layouts, and the header writer, the anchor tables and the chart
 * ranges all follow that choice. BuildChartPage loads the layout, stores the log's first and last
 * times in the record and then fills the cells; the legend reads those times, so they must be
 * stored first. ChartCells gives both the ranges to merge and the set of charts to be fed with
 * data.
 */
#include "views/alarm_chart/chart_page.h"

#include "data/class_table.h"
#include "data/format.h"
#include "grid/layouts.h"
#include "views/instrument/page_rules.h"

namespace vidi::views {

using grid::CCellStyle;
using grid::CRange;

namespace {

bool UsesShortLayout(const CSentrova& r) { return ClassRow(r).shortChartLayout; }

struct CAnchor {
    int row, col;
};
// An anchor is the cell of a sensor's gas name, and the block's other cells are reached by offsets
// from it. The full block takes three rows and the short one two, so the chart range starts right
// below: anchor row 21 fills rows 21 to 23 and its chart begins at row 24, while short anchor row
// 8 fills 8 and 9 and its chart begins at 10. Anchors and ranges must be moved together.
constexpr CAnchor kFullAnchors[5] = {{1, 7}, {21, 2}, {21, 7}, {41, 2}, {41, 7}};
constexpr CAnchor kShortAnchors[4] = {{8, 2}, {8, 7}, {34, 2}, {34, 7}};
constexpr CRange kFullSensorCells[5] = {{4, 6, 20, 10}, {24, 1, 40, 5}, {24, 6, 40, 10}, {44, 1, 60, 5}, {44, 6, 60, 10}};
constexpr CRange kShortSensorCells[4] = {{10, 1, 33, 5}, {10, 6, 33, 10}, {36, 1, 60, 5}, {36, 6, 60, 10}};

std::string FullScale(const CSensorData& s) { return Format("%s %s", s.fullScaleText.c_str(), s.units.c_str()); }

void WriteFullHeader(grid::CGrid& g, const CSentrova& r)
{
    const CGeneralData& gd = r.general;
    g.SetValue(1, 4, TransferDate(r));
    g.SetValue(1, 5, TransferTime(r));
    g.SetValue(2, 4, gd.name);
    // The name cell is shared with the id here, so the label in column 3 has to change along with
    // the value in column 5.
    if (ClassRow(r).chartShowsId) {
        g.SetValue(2, 3, "Name / ID:");
        g.SetValue(2, 5, Format("%d", r.instrumentId));
    } else {
        g.SetValue(2, 5, gd.serialText);
    }
    g.SetValue(3, 4, gd.modelName);
    g.SetValue(3, 5, gd.firmwareText);
    const bool partNumbers = ClassRow(r).layout == PageLayout::Full;
    for (int k = 0; k < 5; ++k) {
        const auto [row, col] = kFullAnchors[k];
        const CSensorData& s = r.sensors[static_cast<size_t>(k)];
        if (!s.hasData) {
            // The offsets name the same five cells that an installed sensor fills below; for the
            // anchor (21, 2) they are (21, 2), (22, 2), (23, 2), (22, 5) and (23, 5).
            for (const auto& [dr, dc] : {std::pair{0, 0}, {1, 0}, {2, 0}, {1, 3}, {2, 3}}) g.SetValue(row + dr, col + dc, "---");
            continue;
        }
        g.SetValue(row, col, s.gasName);
        if (partNumbers) {
            g.SetValue(row + 1, col, s.partNumberText);
        } else {
            g.SetValue(row + 1, col, "");
            // The cell to the left holds the label, which is blanked too so that it does not stand
            // beside an empty value.
            g.SetValue(row + 1, col - 1, "");
        }
        g.SetValue(row + 2, col, FullScale(s));
        g.SetValue(row + 1, col + 3, s.lastZeroDateText);
        g.SetValue(row + 2, col + 3, s.lastCalibrationDateText);
    }
}

void WriteShortHeader(grid::CGrid& g, const CSentrova& r)
{
    for (int row : {4, 5}) {
        g.SetCovered({row, 1, row, 2});
        g.ModifyStyle(row, 1, [](CCellStyle& s) { s.hAlign = grid::HAlign::Centre; });
    }
    g.SetValue(1, 4, Format("%d", r.instrumentId));
    g.SetValue(2, 4, TransferDate(r));
    g.SetValue(2, 5, TransferTime(r));
    g.SetValue(3, 4, r.general.name);
    g.SetValue(4, 4, r.general.modelName);
    g.SetValue(5, 4, r.general.firmwareText);
    for (int k = 0; k < 4; ++k) {
        const auto [row, col] = kShortAnchors[k];
        const CSensorData& s = r.sensors[static_cast<size_t>(k)];
        const bool has = s.hasData;
        g.SetValue(row, col, has ? s.gasName : "---");
        g.SetValue(row + 1, col, has ? FullScale(s) : "---");
        g.SetValue(row, col + 3, has ? s.lastZeroDateText : "---");
        g.SetValue(row + 1, col + 3, has ? s.lastCalibrationDateText : "---");
    }
}

void WriteLegend(grid::CGrid& g, const CChartSettings& cs)
{
    const char* fmt = "%m/%d/%y %I:%M %p";
    // With the filter off the legend shows the stored reading times, which RecordReadingSpan must
    // have set before.
    const COleDateTime& from = cs.useTimeRange ? cs.rangeStart : cs.firstReadingTime;
    const COleDateTime& to = cs.useTimeRange ? cs.rangeEnd : cs.lastReadingTime;
    g.SetValue(kLegendRow, 1, Format("Periodic Data From: %s To: %s", from.Format(fmt).c_str(), to.Format(fmt).c_str()));
    const auto swatch = [&](int c, const CRgb& colour) {
        g.ModifyStyle(kLegendRow, c, [&](CCellStyle& s) {
            s.control = grid::Control::ColourSwatch;
            s.fill = {colour.r, colour.g, colour.b};
        });
    };
    // Resets the control as well as the text, so that refilling a grid after a series was switched
    // off leaves no old colour swatch behind.
    const auto plain = [&](int c) {
        g.SetValue(kLegendRow, c, "");
        g.ModifyStyle(kLegendRow, c, [](CCellStyle& s) { s.control = grid::Control::StaticText; });
    };
    // Peak is shown when the interval starts at 0 and average when it ends at 1, so an interval of
    // 0 to 1 writes both legend entries.
    if (cs.firstSeries == 0) {
        g.SetValue(kLegendRow, 6, "Peak Values");
        swatch(7, cs.peakColour);
    } else {
        plain(6);
        plain(7);
    }
    if (cs.lastSeries == 1) {
        g.SetValue(kLegendRow, 8, "Average Values");
        swatch(10, cs.averageColour);
    } else {
        plain(8);
        plain(10);
    }
}

} // namespace

std::string_view ChartLayoutName(const CSentrova& r) { return UsesShortLayout(r) ? grid::kChartOLayout : grid::kChartLayout; }

std::vector<CChartCell> ChartCells(const CSentrova& r)
{
    std::vector<CChartCell> cells;
    const bool shortLayout = UsesShortLayout(r);
    cells.push_back({kTemperatureChart, shortLayout ? CRange{1, 6, 7, 10} : CRange{4, 1, 12, 5}});
    if (!shortLayout && ClassRow(r).pressureChart) cells.push_back({kPressureChart, {13, 1, 20, 5}});
    // The limit also keeps k inside the chosen range table, which has four entries for the short
    // layout and five for the full one.
    const int slots = std::min(ClassRow(r).sensorSlots, shortLayout ? 4 : 5);
    for (int k = 0; k < slots; ++k)
        if (r.sensors[static_cast<size_t>(k)].hasData)
            cells.push_back({kSensorChart1 + k, shortLayout ? kShortSensorCells[k] : kFullSensorCells[k]});
    return cells;
}

void RecordReadingSpan(CSentrova& r)
{
    const auto& items = r.pdl.Items();
    // An empty log leaves the times from before in place, and front and back are then not touched.
    if (items.empty()) return;
    r.chart.firstReadingTime = COleDateTime::FromTime(items.front().time);
    r.chart.lastReadingTime = COleDateTime::FromTime(items.back().time);
}

namespace {

void FillGrid(grid::CGrid& g, const CSentrova& r, const CChartSettings& settings)
{
    // The grid is enlarged where it is too small and never shrunk, so that the legend row and
    // column 10 exist before they are written.
    if (g.RowCount() < kLegendRow) g.SetRowCount(kLegendRow);
    if (g.ColCount() < 10) g.SetColCount(10);
    g.SetCovered({1, 1, 3, 2});
    g.SetValue(1, 1, grid::kTitleBitmap);
    g.ModifyStyle(1, 1, [](CCellStyle& s) {
        s.control = grid::Control::Bitmap;
        s.hAlign = grid::HAlign::Centre;
    });
    if (UsesShortLayout(r)) WriteShortHeader(g, r);
    else WriteFullHeader(g, r);
    for (const CChartCell& cell : ChartCells(r)) g.SetCovered(cell.range);
    WriteLegend(g, settings);
}

} // namespace

void FillChartGrid(grid::CGrid& g, const CSentrova& r) { FillGrid(g, r, r.chart); }

grid::CGrid BuildChartPage(CSentrova& r)
{
    grid::CGrid g = grid::LayoutOrEmpty(ChartLayoutName(r));
    RecordReadingSpan(r);
    FillChartGrid(g, r);
    return g;
}

} // namespace vidi::views
