/*
 * Builds the periodic log page by sizing the grid, writing the header and column headings, and
 * then walking the timeline once, one grid row per shown entry. The list from PeriodicSensorSlots
 * decides which sensors get a column pair and in what order; headings and readings both follow it,
 * so they must use the same list. Styles and repeated texts are interned once and then referred to
 * by id, which keeps long logs cheap to build.
 */
#include "views/datalog/periodic_page.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/timeline.h"
#include "grid/layouts.h"
#include "views/datalog/datalog_header.h"
#include "views/datalog/report_styles.h"
#include "views/instrument/page_rules.h"

#include <array>
#include <ctime>
#include <optional>
#include <unordered_map>

namespace vidi::views {

using grid::CCellStyle;
using grid::CRange;
using grid::HAlign;
using grid::Pen;
using grid::Side;
using grid::StyleId;
using grid::VAlign;

namespace {

constexpr int kFirstDataRow = 12;

void HeadingStyle(CCellStyle& s)
{
    s.bold = true;
    s.textColour = kHeadingBlue;
    s.hAlign = HAlign::Centre;
    s.vAlign = VAlign::Centre;
}

void DataStyle(CCellStyle& s)
{
    s.hAlign = HAlign::Right;
    s.vAlign = VAlign::Centre;
}

// Starts from the default style, not from a cell's present one, so a data cell given the result
// keeps nothing of its earlier look.
template <typename Fn> StyleId Derive(grid::CGrid& g, Fn&& change)
{
    CCellStyle s = g.Styles().Get(grid::kDefaultStyle);
    change(s);
    return g.Intern(s);
}

// The styles of the data rows, made once per page.
struct CRowStyles {
    StyleId date, time, data, value;
    explicit CRowStyles(grid::CGrid& g)
    {
        date = Derive(g, [](CCellStyle& s) {
            s.hAlign = HAlign::Centre;
            DottedBoxWithLeft(s);
        });
        time = Derive(g, [](CCellStyle& s) {
            s.hAlign = HAlign::Centre;
            DottedBox(s);
        });
        data = Derive(g, DataStyle);
        value = Derive(g, [](CCellStyle& s) {
            DataStyle(s);
            DottedBox(s);
        });
    }
};

void WriteHeadings(grid::CGrid& g, const CSentrova& record)
{
    g.ModifyStyle(10, 1, [](CCellStyle& s) {
        s.SetBorder(Side::Top, Pen::Solid).SetBorder(Side::Left, Pen::Dotted).SetBorder(Side::Right, Pen::Dotted);
    });
    g.ModifyStyle(10, 2, [](CCellStyle& s) { s.SetBorder(Side::Top, Pen::Solid).SetBorder(Side::Right, Pen::Dotted); });
    g.ModifyStyle(CRange{11, 1, 11, 2}, HeadingStyle);
    g.SetValue(11, 1, "Date");
    g.ModifyStyle(11, 1, DottedBoxWithLeft);
    g.SetValue(11, 2, "Time");
    g.ModifyStyle(11, 2, DottedBox);

    // This is -1 when no oxygen sensor is found; no slot equals that, and all pairs are then
    // headed Avg and Peak.
    const int oxygen = PeriodicOxygenSlot(record);
    int c = 3;
    // Columns are handed out by position in the list, not by slot number: slots 0, 2 and 3 get the
    // pairs starting at columns 3, 5 and 7.
    for (int slot : PeriodicSensorSlots(record)) {
        g.SetCovered({10, c, 10, c + 1});
        g.SetValue(10, c, record.sensors[static_cast<size_t>(slot)].gasName);
        g.ModifyStyle(CRange{10, c, 10, c + 1}, [](CCellStyle& s) {
            HeadingStyle(s);
            s.SetBorder(Side::Top, Pen::Solid).SetBorder(Side::Bottom, Pen::Dotted).SetBorder(Side::Right, Pen::Dotted);
        });
        g.ModifyStyle(CRange{11, c, 11, c + 1}, [](CCellStyle& s) {
            HeadingStyle(s);
            DottedBox(s);
        });
        const bool isOxygen = slot == oxygen;
        g.SetValue(11, c, isOxygen ? "Min" : "Avg");
        g.SetValue(11, c + 1, isOxygen ? "Max" : "Peak");
        c += 2;
    }
}

// The value texts of one page in the grid's text table, found per sensor slot and raw
// value: a log repeats its raw values many times, and formatting them is the costliest
// part of building the page.
class CValueTexts {
public:
    CValueTexts(const CTimeline& timeline, grid::CGrid& g) : m_timeline(timeline), m_grid(g), m_na(g.InternText("NA")) {}
    // The text of a value, kept by the count the instrument logged.
    grid::TextId Text(size_t slot, const CSensorValue& v)
    {
        // try_emplace inserts only when the raw value is new for this slot, and only then is the
        // text formatted. This relies on the converted value depending on nothing but slot and raw
        // value. Slots have separate maps because the same raw value can have another scale or
        // resolution in another slot.
        auto [it, added] = m_texts[slot].try_emplace(v.raw);
        if (added) it->second = m_grid.InternText(FormatResolution(m_timeline.Value(slot, v), m_timeline.sensors[slot].resolution));
        return it->second;
    }
    grid::TextId NotAvailable() const { return m_na; }

private:
    const CTimeline& m_timeline;
    grid::CGrid& m_grid;
    grid::TextId m_na;
    // Indexed by sensor slot, not by column pair, so slots must lie between 0 and 4.
    std::array<std::unordered_map<int32_t, grid::TextId>, 5> m_texts;
};

// The date and time cells of the readings' rows: one conversion to local time a row, and
// the date's text made once a day.
class CTimeCells {
public:
    CTimeCells(grid::CGrid& g, const CRowStyles& st) : m_grid(g), m_styles(st) {}

    void Write(int r, std::time_t t)
    {
        std::tm local{};
        if (!localtime_r(&t, &local)) { // no text for a time the clock cannot show
            m_grid.SetCell(r, 1, "", m_styles.date);
            m_grid.SetCell(r, 2, "", m_styles.time);
        } else {
            // Day and year are both needed: 5 January has tm_yday 4 in every year. The empty
            // m_date forces the first conversion, whatever m_day and m_year start as.
            if (!m_date || local.tm_yday != m_day || local.tm_year != m_year) {
                m_date = m_grid.InternText(FormatTime(local, "%m-%d-%Y"));
                m_day = local.tm_yday;
                m_year = local.tm_year;
            }
            m_grid.SetCellText(r, 1, *m_date, m_styles.date);
            m_grid.SetCell(r, 2, FormatTime(local, "%I:%M:%S %p"), m_styles.time);
        }
        // Gives all five possible column pairs the plain data style. The row writers put their own
        // styles on top, so Write has to run before them for the same row.
        for (int c = 3; c <= 12; ++c) m_grid.SetStyle(r, c, m_styles.data);
    }

private:
    grid::CGrid& m_grid;
    const CRowStyles& m_styles;
    std::optional<grid::TextId> m_date;
    int m_day = 0, m_year = 0;
};

// The average field goes under Avg or Min and the peak field under Peak or Max, according to the
// sensor's heading. A value that is not present shows as NA.
void WriteGasRow(grid::CGrid& g, int r, CValueTexts& texts, const CGasReading& gas, const std::vector<int>& slots,
                 const CRowStyles& st)
{
    int c = 3;
    for (int slot : slots) {
        const auto i = static_cast<size_t>(slot);
        const CSensorReading& v = gas.sensors[i];
        g.SetCellText(r, c, v.average.present ? texts.Text(i, v.average) : texts.NotAvailable(), st.value);
        g.SetCellText(r, c + 1, v.peak.present ? texts.Text(i, v.peak) : texts.NotAvailable(), st.value);
        c += 2;
    }
}

// The whole text goes into column 3, on top of the style CTimeCells::Write has set there.
void WriteAtmosphericRow(grid::CGrid& g, int r, const CSentrova& record, const CAtmosphericReading& a)
{
    const bool temperatureOnly = ClassRow(record).layout == PageLayout::Compact;
    g.SetValue(r, 3, temperatureOnly ? Format("Temperature: %d C", int(a.temperature))
                                     : Format("Atmospheric Reading: Pressure: %d mm: Temperature: %d C",
                                              a.pressure, a.temperature));
    g.ModifyStyle(r, 3, [](CCellStyle& s) {
        s.italic = true;
        s.textColour = kReportGreen;
        s.vAlign = VAlign::Centre;
        s.SetBorder(Side::Bottom, Pen::Dotted);
    });
    // The bottom line runs under the installed sensors' columns and is closed at the right: with 3
    // sensors it spans columns 3 to 8, and the right border is on column 8.
    const int n = record.general.installedCount;
    for (int k = 0; k < n; ++k) g.SetBorder(CRange{r, 3 + 2 * k, r, 4 + 2 * k}, Side::Bottom, Pen::Dotted);
    g.SetBorder(r, 2 + 2 * n, Side::Right, Pen::Dotted);
}

} // namespace

// Slots outside the class's range are not looked at, even if their record has data.
std::vector<int> PeriodicSensorSlots(const CSentrova& record)
{
    std::vector<int> slots;
    const int n = ClassRow(record).sensorSlots;
    for (int i = 0; i < n; ++i)
        if (record.sensors[static_cast<size_t>(i)].hasData) slots.push_back(i);
    return slots;
}

// The first match wins. The slot is returned whether or not it has data; without data it has no
// column pair, and no heading changes.
int PeriodicOxygenSlot(const CSentrova& record)
{
    if (!ClassRow(record).oxygenByGasName) return 1;
    for (int i = 0; i < 5; ++i)
        if (EqualsNoCase(record.sensors[static_cast<size_t>(i)].gasName, "O2")) return i;
    return -1;
}

void FillPeriodicGrid(grid::CGrid& g, const CSentrova& record)
{
    // Keeps the timeline alive until the function ends; CValueTexts refers to it throughout the
    // visit.
    const std::shared_ptr<const CTimeline> kept = PeriodicTimelineOf(record);
    const CTimeline& timeline = *kept;
    // Row numbers start at 1, so 100 entries from row 12 end at row 111, and the 112 rows asked
    // for leave one spare. A grid that is already larger is not shrunk.
    const int needed = static_cast<int>(timeline.PeriodicCount()) + kFirstDataRow;
    if (g.RowCount() < needed) g.SetRowCount(needed);
    if (g.ColCount() < 12) g.SetColCount(12);

    WriteDatalogHeader(g, record, {6, 8, 5});
    WriteHeadings(g, record);
    // The column headings stay on top of the readings, on screen and on every printed page.
    g.AddHeadingRows(kFirstDataRow - 2, kFirstDataRow - 1);

    const std::vector<int> slots = PeriodicSensorSlots(record);
    const CRowStyles styles(g);
    CValueTexts texts(timeline, g);
    CTimeCells times(g, styles);
    int r = kFirstDataRow;
    timeline.VisitPeriodic(
        [&](const CGasReading& reading) {
            times.Write(r, reading.time);
            WriteGasRow(g, r, texts, reading, slots, styles);
            ++r;
        },
        [&](const CAtmosphericReading& a) {
            // Returning before r advances leaves no blank row for a hidden atmospheric entry.
            if (!record.displayAtmospheric) return;
            times.Write(r, a.time);
            WriteAtmosphericRow(g, r, record, a);
            ++r;
        });
}

grid::CGrid BuildPeriodicPage(const CSentrova& record)
{
    grid::CGrid g = grid::LayoutOrEmpty(grid::kPeriodicLayout);
    FillPeriodicGrid(g, record);
    return g;
}

} // namespace vidi::views
