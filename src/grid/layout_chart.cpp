// "CHART_OGL" and "CHARTO_OGL": the charts page (five sensors or four).
#include "grid/layout_kit.h"
#include "grid/layouts.h"

#include "data/format.h"

namespace vidi::grid {
namespace {

// The default style is set before any cell is styled, because ModifyStyle starts from a copy of
// the style in force at that moment.
CGrid ChartBase()
{
    CGrid g(61, 10);
    g.SetDefaultStyle(kit::PageStyle());
    kit::PutColumnWidths(g, {56, 56, 56, 56, 56, 56, 56, 56, 56, 56});
    g.SetDefaultRowHeight(12);
    kit::PutTitlePicture(g);
    kit::PutDateAndPageHeader(g, "$P / $N");
    return g;
}

void PutLabel(CGrid& g, int r, int c, const std::string& text) { kit::PutLabels(g, {{r, c, text.c_str()}}); }

} // namespace

CGrid ChartLayout()
{
    CGrid g = ChartBase();
    kit::PutLabels(g, {{1, 3, "Date:"}, {2, 3, "Name / SN:"}, {3, 3, "Mod / Firm:"}});
    // Each anchor is the cell to the right of a "Sensor" label; it stays blank here, with labels
    // in the columns on both sides. {21, 2} puts them in columns 1 and 3. The first block sits on
    // the right because the title picture and the page labels fill the top left.
    const int anchors[5][2] = {{1, 7}, {21, 2}, {21, 7}, {41, 2}, {41, 7}};
    for (int k = 0; k < 5; ++k) {
        const int r = anchors[k][0], c = anchors[k][1];
        PutLabel(g, r, c - 1, Format("Sensor %d:", k + 1));
        PutLabel(g, r + 1, c - 1, "Part #:");
        PutLabel(g, r + 2, c - 1, "Full Scale:");
        PutLabel(g, r + 1, c + 1, "Last Zero Date:");
        PutLabel(g, r + 2, c + 1, "Last Calibration Date:");
    }
    return g;
}

CGrid ChartOLayout()
{
    CGrid g = ChartBase();
    // ChartBase has already placed the picture. Placing it again is harmless, as a covered range
    // with the same corner is replaced, not added.
    kit::PutTitleBlock(g);
    kit::PutLabels(g, {{4, 1, "Arvex", 11}, {5, 1, "Personal Alarm", 12}, {1, 3, "ID:"}, {2, 3, "Date:"},
                       {3, 3, "Name:"}, {4, 3, "Model:"}, {5, 3, "Firmware:"}});
    const int anchors[4][2] = {{8, 2}, {8, 7}, {34, 2}, {34, 7}};
    for (int k = 0; k < 4; ++k) {
        const int r = anchors[k][0], c = anchors[k][1];
        PutLabel(g, r, c - 1, Format("Sensor %d:", k + 1));
        PutLabel(g, r + 1, c - 1, "Full Scale:");
        PutLabel(g, r, c + 1, "Last Zero Date:");
        PutLabel(g, r + 1, c + 1, "Last Calibration Date:");
    }
    return g;
}

} // namespace vidi::grid
