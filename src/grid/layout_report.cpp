// "REPORT_OGL": the General Information page.
#include "grid/layout_kit.h"
#include "grid/layouts.h"

namespace vidi::grid {

CGrid ReportLayout()
{
    CGrid g(48, 11);
    g.SetDefaultStyle(kit::PageStyle());
    kit::PutColumnWidths(g, {62, 62, 62, 70, 70, 70, 22, 48, 70, 22, 70});
    g.SetDefaultRowHeight(14);
    kit::PutTitleBlock(g);
    // The fourth and fifth fields are point size and bold. "Peak" with 0 and false keeps the
    // page's 8 points in normal weight, while "ID:" takes the bold default.
    kit::PutLabels(g, {
        {1, 3, "ID:"}, {2, 3, "Date:"}, {3, 3, "Name:"}, {4, 3, "Battery Type:"},
        {5, 3, "Serial Number:"}, {6, 3, "Model Number:"}, {7, 3, "Firmware Version:"},
        {4, 1, "Marovent Sentrova", 11}, {5, 1, "Personal Alarm", 12},
        {1, 7, "Instrument Options"},
        {2, 8, "Operating Beep", 0, false}, {3, 8, "Fresh Air Setup", 0, false},
        {4, 8, "Alternate Language", 0, false}, {5, 8, "Enable Data Tag", 0, false},
        {6, 8, "Show Alarms", 0, false},
        {1, 10, "Industrial Display"},
        {2, 11, "Peak", 0, false}, {3, 11, "STEL", 0, false}, {4, 11, "TWA", 0, false},
        {5, 10, "Backlight Timeout"}, {7, 11, "Auto Config", 0, false},
        {9, 2, "Sensor Data", 10},
        {10, 3, "Site:"}, {10, 4, "1"}, {10, 5, "2"}, {10, 6, "3"}, {10, 7, "4"},
        {11, 1, "Label:"}, {12, 1, "Units:"}, {13, 1, "Full Scale:"}, {14, 1, "Part Number:"},
        {15, 1, "Serial Number:"}, {16, 1, "Manufacture Date:"}, {17, 1, "Installation Date:"},
        {18, 1, "Last Calibration Date:"}, {19, 1, "Last Zero Date:"}, {20, 1, "Suggested Service Time:"},
        {25, 2, "Alarm Data", 10},
        {26, 2, "Alarm"}, {26, 3, "Gas"}, {26, 4, "Value"}, {26, 5, "Alarm Type"}, {26, 7, "Alarm Status"},
    });
    // Numbers the alarm rows 1 to 4 over and over: 27 % 4 is 3 and gives "1", 28 gives "2", 29
    // "3", 30 "4", and 31 starts again. Rows 27 to 42 make four such groups.
    for (int r = 27; r <= 42; ++r) kit::PutLabels(g, {{r, 2, r % 4 == 3 ? "1" : r % 4 == 0 ? "2" : r % 4 == 1 ? "3" : "4"}});
    // Joins columns 3 and 4 so that the labels in column 3 have 62 + 70 points to draw in.
    for (int r = 1; r <= 7; ++r) g.SetCovered({r, 3, r, 4});
    // Option check boxes.
    for (int r = 2; r <= 6; ++r) g.ModifyStyle(r, 7, [](CCellStyle& s) { s.control = Control::CheckBox; s.hAlign = HAlign::Centre; });
    // These boxes stand left of "Peak", "STEL" and "TWA". The row 7 box is set separately because
    // row 5 of this column holds the "Backlight Timeout" label, which must stay text.
    for (int r = 2; r <= 4; ++r) g.ModifyStyle(r, 10, [](CCellStyle& s) { s.control = Control::CheckBox; s.hAlign = HAlign::Centre; });
    g.ModifyStyle(7, 10, [](CCellStyle& s) { s.control = Control::CheckBox; s.hAlign = HAlign::Centre; });
    // Sensor and alarm tables: centred values, headings bold with lines.
    g.ModifyStyle(CRange{10, 4, 22, 9}, [](CCellStyle& s) { s.hAlign = HAlign::Centre; });
    // Only the alignment changes, so the labels inside the range keep their bold type.
    g.ModifyStyle(CRange{26, 2, 46, 9}, [](CCellStyle& s) { s.hAlign = HAlign::Centre; });
    g.SetBorder(CRange{10, 3, 10, 9}, Side::Bottom, Pen::Solid);
    g.SetBorder(CRange{26, 2, 26, 9}, Side::Bottom, Pen::Solid);
    // Rows 31, 35 and 39 each begin a group numbered from "1". The first group, at row 27, already
    // has the solid line under the headings above it.
    for (int r = 31; r <= 39; r += 4) g.SetBorder(CRange{r, 2, r, 9}, Side::Top, Pen::Dotted);
    kit::PutDateAndPageHeader(g, "$P / $N");
    return g;
}

} // namespace vidi::grid
