/*
 * Checks the printed pages as grids of cells, addressed by row and column from 1. A fixture record
 * is made for an instrument class and family, WithAlarms adds alarm settings and options, and
 * BuildReportPage turns the result into the grid whose cells are compared. Which labels, sensor
 * columns and options appear depends on the class. The last test calls the fill functions of three
 * pages on empty grids, so their values have to land without a prepared layout.
 */
#include "page_fixtures.h"

#include "grid/grid_export.h"
#include "views/instrument/report_page.h"

#include <gtest/gtest.h>

namespace vidi::views {
namespace {

using test::MakeRecord;

// Works on its own copy of the record and returns it. The four alarms differ on purpose: values
// run from 10 to 40, only the second latches and only the fourth is disabled, so a swapped row or
// column shows up. Sensors without data are skipped and keep their alarms as they were.
CSentrova WithAlarms(CSentrova r)
{
    for (CSensorData& s : r.sensors) {
        if (!s.hasData) continue;
        for (int i = 0; i < 4; ++i) {
            CAlarmData& a = s.alarms[static_cast<size_t>(i)];
            a.valueText = Format("%d", 10 * (i + 1));
            a.typeName = "Exposure Warning";
            a.enable = i != 3;
            a.latch = i == 1;
        }
    }
    r.sensors[0].partNumberText = "P-1";
    r.sensors[0].serialNumberText = "S-1";
    r.sensors[0].serviceTimeText = "2 Years";
    r.alarmHours = 1.0f;
    r.general.backlightText = "15 minutes";
    r.general.operatingBeep = true;
    r.displaySTEL = true;
    return r;
}

TEST(ReportPage, RowLabelsAndSensorColumnsByClass)
{
    // Rows 14 to 20 hold different items for different classes, so each case lists the labels in
    // column 1 and the first sensor's values in column 4 side by side.
    struct Case {
        char cls;
        int family;
        std::vector<std::string> labels14to20;
        std::vector<std::string> column4rows14to20;
        const char* column9row11; // the fifth sensor column
        const char* site5;
    };
    // The two 'D' cases differ in the family alone: family 4 shows the fifth sensor, family 1 does
    // not. Class 'U' also puts the calibration date before the zero date, the reverse of the
    // others.
    const Case cases[] = {
        {'4', 0, {"Last Zero Date:", "Last Calibration Date:", "Total Time in Alarm (in hours):", "", "", "", ""},
         {"01-02-2026", "01-03-2026", "1.00", "", "", "", ""}, "", ""},
        {'3', 0, {"Last Zero Date:", "Last Calibration Date:", "Total Time in Alarm (in hours):", "", "", "", ""},
         {"01-02-2026", "01-03-2026", "1.00", "", "", "", ""}, "", ""},
        {'D', 1, {"Last Zero Date:", "Last Calibration Date:", "", "", "", "", ""},
         {"01-02-2026", "01-03-2026", "", "", "", "", ""}, "", ""},
        {'D', 4, {"Last Zero Date:", "Last Calibration Date:", "", "", "", "", ""},
         {"01-02-2026", "01-03-2026", "", "", "", "", ""}, "VOC", "5"},
        {'U', 0, {"Part Number:", "Serial Number:", "Manufacture Date:", "Installation Date:", "Last Calibration Date:", "Last Zero Date:", "Suggested Service Time:"},
         {"P-1", "S-1", "", "", "01-03-2026", "01-02-2026", "2 Years"}, "VOC", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " family " + std::to_string(c.family));
        // Each case asks for a VOC sensor in the fifth place, so an empty column 9 comes from the
        // class and not from a lack of data.
        const grid::CGrid g = BuildReportPage(WithAlarms(MakeRecord(c.cls, c.family, {{0, "CO"}, {4, "VOC"}})));
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(g.Value(14 + i, 1), c.labels14to20[size_t(i)]) << "row " << 14 + i;
            EXPECT_EQ(g.Value(14 + i, 4), c.column4rows14to20[size_t(i)]) << "row " << 14 + i;
        }
        EXPECT_EQ(g.Value(11, 4), "CO");
        EXPECT_EQ(g.Value(12, 4), "PPM");
        EXPECT_EQ(g.Value(13, 4), "100");
        EXPECT_EQ(g.Value(11, 9), c.column9row11);
        EXPECT_EQ(g.Value(10, 9), c.site5);
        // Single-sensor classes leave the other sensor columns as the layout has them.
        const bool single = c.cls == '3' || c.cls == '4';
        EXPECT_EQ(g.Value(11, 5), single ? "" : "---");
        // Each sensor takes four alarm rows from row 27 on, with its gas named on the first of
        // them only. Row 30 is therefore blank in column 3, the second sensor starts at row 31,
        // and the fifth at 27 + 4 * 4 = 43, ending at row 46.
        EXPECT_EQ(g.Value(30, 3), "");
        EXPECT_EQ(g.Value(31, 3), single ? "" : "---");
        EXPECT_EQ(g.Value(43, 2), std::string(c.site5).empty() ? "" : "1");
        EXPECT_EQ(g.Value(46, 2), std::string(c.site5).empty() ? "" : "4");
    }
}

TEST(ReportPage, HeaderAndOptionsByClass)
{
    grid::CGrid g = BuildReportPage(WithAlarms(MakeRecord('U', 0, {{0, "CO"}})));
    EXPECT_EQ(g.Value(1, 1), "#BMP(\"ORDASKTITLE2\")");
    EXPECT_EQ(g.Value(1, 5), "42");
    EXPECT_EQ(g.Value(2, 5), "12-01-2026");
    EXPECT_EQ(g.Value(2, 6), "09:30 AM");
    EXPECT_EQ(g.Value(4, 5), "Alkaline");
    EXPECT_EQ(g.Value(5, 5), "00012345");
    EXPECT_EQ(g.Value(6, 5), "TM-1");
    EXPECT_EQ(g.Value(7, 5), "3.50");
    EXPECT_EQ(g.Value(4, 1), "Marovent Sentrova");
    EXPECT_EQ(g.Value(2, 7), "1");
    EXPECT_EQ(g.Value(3, 7), "0");
    EXPECT_EQ(g.Value(3, 10), "1");
    EXPECT_EQ(g.Value(6, 11), "15 minutes");
    // The cell's value is the text "1" checked above; the control in its style makes it a check
    // box.
    EXPECT_EQ(g.Style(2, 7).control, grid::Control::CheckBox);
    EXPECT_EQ(g.Style(3, 7).Border(grid::Side::Left), grid::Pen::Solid);

    g = BuildReportPage(WithAlarms(MakeRecord('3', 0, {{0, "CO"}})));
    EXPECT_EQ(g.Value(4, 1), "Test Model");
    EXPECT_EQ(g.Value(6, 3), "Serial Number");
    EXPECT_EQ(g.Value(6, 5), "00012345");
    EXPECT_EQ(g.Value(5, 5), "3.50");
    // One range over rows 1 to 7 and columns 7 to 11 covers the options, so asking for a cell in
    // its middle returns the whole range.
    EXPECT_EQ(g.CoveringRange(4, 10), (grid::CRange{1, 7, 7, 11}));
    EXPECT_EQ(g.Value(1, 7), "");
    // The hidden options area exports as empty fields.
    const std::string text = grid::ExportText(g);
    EXPECT_EQ(text.find("Operating Beep"), std::string::npos);
    // Ten tabs separate the eleven columns, and the covered cells still count as fields.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "#BMP(\"ORDASKTITLE2\")\t\tID:\t\t42\t\t\t\t\t\t");

    // Class '4' has a single sensor like '3' but keeps its options, so the sensor count does not
    // decide whether they are hidden.
    g = BuildReportPage(WithAlarms(MakeRecord('4', 0, {{0, "CO"}})));
    EXPECT_EQ(g.Value(1, 7), "Instrument Options");
    EXPECT_EQ(g.Value(2, 7), "1");
    EXPECT_FALSE(g.CoveringRange(4, 10).has_value());
}

TEST(ReportPage, AlarmRows)
{
    const grid::CGrid g = BuildReportPage(WithAlarms(MakeRecord('U', 0, {{0, "CO"}, {1, "O2"}})));
    // The fifth entry is row 31, where the alarm number starts again at 1 for the second sensor.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "CO", "10", "Exposure Warning", "Enable", "Non-Latching"},
        {"2", "", "20", "Exposure Warning", "Enable", "Latching"},
        {"3", "", "30", "Exposure Warning", "Enable", "Non-Latching"},
        {"4", "", "40", "Exposure Warning", "Disable", "Non-Latching"},
        {"1", "O2", "10", "Exposure Warning", "Enable", "Non-Latching"},
    };
    // Columns 6 and 8 are left out: column 5 is merged with 6, as the last check shows, and a
    // merged value sits in the left cell.
    const int cols[] = {2, 3, 4, 5, 7, 9};
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < 6; ++c) EXPECT_EQ(g.Value(27 + int(i), cols[c]), rows[i][c]) << 27 + i << "," << cols[c];
    // The third sensor is absent, and its rows, 27 + 2 * 4 = 35 to 38, show dashes.
    EXPECT_EQ(g.Value(35, 3), "---");
    EXPECT_EQ(g.Value(38, 9), "---");
    EXPECT_EQ(g.CoveringRange(30, 6), (grid::CRange{30, 5, 30, 6}));
}

} // namespace
} // namespace vidi::views

#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"

namespace vidi::views {
namespace {

TEST(Pages, WithoutALayoutTheValuesStillLand)
{
    const CSentrova r = test::MakeRecord('U', 0, {{0, "CO"}});
    // These grids start without the layout, so the column and row counts checked below also show
    // that filling makes them large enough.
    grid::CGrid report, periodic, session;
    FillReportGrid(report, r);
    FillPeriodicGrid(periodic, r);
    FillSessionGrid(session, r, {});
    EXPECT_EQ(report.Value(1, 5), "42");
    EXPECT_EQ(report.Value(11, 4), "CO");
    EXPECT_EQ(report.ColCount(), 11);
    EXPECT_EQ(periodic.Value(1, 6), "42");
    EXPECT_EQ(periodic.Value(10, 3), "CO");
    EXPECT_EQ(periodic.RowCount(), 12);
    EXPECT_EQ(session.Value(4, 5), "Alkaline");
    EXPECT_EQ(session.Value(1, 1), "#BMP(\"ORDASKTITLE2\")");
}

} // namespace
} // namespace vidi::views
