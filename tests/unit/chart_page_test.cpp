/*
 * Builds whole pages as grids and reads cells back by row and column, so text, colours and chart
 * positions are checked without a renderer. The record's class and family choose the layout, the
 * header and the set of charts; its chart settings choose the caption and legend under them. The
 * last test builds the other pages of the program as well and looks for ranges that collide.
 */
#include "page_fixtures.h"

#include "views/alarm_chart/chart_page.h"

#include <gtest/gtest.h>

namespace vidi::views {
namespace {

using test::MakeRecord;

TEST(ChartPage, LayoutAndChartCellsByClass)
{
    struct Case {
        char cls;
        int family;
        std::string_view layout;
        std::vector<int> charts;
    };
    // All four records carry the same sensors, so the differences come from class and family
    // alone. Class 'D' shows the sensor at index 4 in family 4 but not in family 1, and class '4'
    // charts just the first sensor.
    const Case cases[] = {
        {'4', 0, "CHARTO_OGL", {kTemperatureChart, kSensorChart1}},
        {'D', 1, "CHARTO_OGL", {kTemperatureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 3}},
        {'D', 4, "CHART_OGL", {kTemperatureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 3, kSensorChart1 + 4}},
        {'U', 0, "CHART_OGL", {kTemperatureChart, kPressureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 3, kSensorChart1 + 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls));
        const CSentrova r = MakeRecord(c.cls, c.family, {{0, "CO"}, {1, "O2"}, {3, "H2S"}, {4, "VOC"}});
        EXPECT_EQ(ChartLayoutName(r), c.layout);
        std::vector<int> ids;
        for (const CChartCell& cell : ChartCells(r)) ids.push_back(cell.controlId);
        // Compares the order too, not only which charts are there.
        EXPECT_EQ(ids, c.charts);
    }
    const CSentrova u = MakeRecord('U', 0, {{4, "VOC"}});
    // With the first four sensors absent, the last cell is still that of the sensor at index 4, at
    // its own range.
    EXPECT_EQ(ChartCells(u).back().range, (grid::CRange{44, 6, 60, 10}));
}

TEST(ChartPage, FullHeaderForTheDuvaneFamily)
{
    CSentrova r = MakeRecord('D', 4, {{0, "CO"}, {2, "H2S"}});
    // Set on purpose for a class that must not show it; the 'U' record below gets the same text
    // and does show it.
    r.sensors[0].partNumberText = "P-1";
    const grid::CGrid g = BuildChartPage(r);
    EXPECT_EQ(g.Value(1, 1), "#BMP(\"ORDASKTITLE2\")");
    EXPECT_EQ(g.Value(1, 4), "12-01-2026");
    EXPECT_EQ(g.Value(1, 5), "09:30 AM");
    EXPECT_EQ(g.Value(2, 3), "Name / ID:");
    // This class identifies the unit by its ID, 42, where class 'U' prints the serial number
    // padded to eight digits.
    EXPECT_EQ(g.Value(2, 5), "42");
    EXPECT_EQ(g.Value(3, 4), "Test Model");
    EXPECT_EQ(g.Value(1, 6), "Sensor 1:");
    EXPECT_EQ(g.Value(1, 7), "CO");
    EXPECT_EQ(g.Value(2, 6), ""); // part number emptied for class 'D'
    EXPECT_EQ(g.Value(2, 7), "");
    EXPECT_EQ(g.Value(3, 7), "100 PPM");
    EXPECT_EQ(g.Value(2, 10), "01-02-2026");
    EXPECT_EQ(g.Value(3, 10), "01-03-2026");
    // A missing sensor keeps its place in the header and gets dashes, so the sensor at index 2
    // does not move up.
    EXPECT_EQ(g.Value(21, 2), "---"); // sensor 2 not installed
    EXPECT_EQ(g.Value(23, 5), "---");
    EXPECT_EQ(g.Value(21, 7), "H2S");

    CSentrova u = MakeRecord('U', 0, {{0, "CO"}});
    u.sensors[0].partNumberText = "P-1";
    const grid::CGrid gu = BuildChartPage(u);
    EXPECT_EQ(gu.Value(2, 3), "Name / SN:");
    EXPECT_EQ(gu.Value(2, 5), "00012345");
    EXPECT_EQ(gu.Value(2, 7), "P-1");
    EXPECT_EQ(gu.Value(2, 6), "Part #:");
}

TEST(ChartPage, ShortHeaderAndLegend)
{
    CSentrova r = MakeRecord('4', 0, {{0, "CO"}});
    test::AddPeriodic(r, {test::PeriodicHeader(), {9, 0x02, 0xF8, 0x12}, {4, 1, 0, 5}});
    r.chart.firstSeries = 1; // average values only
    const grid::CGrid g = BuildChartPage(r);
    EXPECT_EQ(g.Value(4, 1), "Arvex");
    EXPECT_EQ(g.Value(1, 4), "42");
    EXPECT_EQ(g.Value(5, 4), "3.50");
    EXPECT_EQ(g.Value(8, 2), "CO");
    EXPECT_EQ(g.Value(9, 2), "100 PPM");
    EXPECT_EQ(g.Value(8, 5), "01-02-2026");
    EXPECT_EQ(g.Value(8, 7), "---");
    // Without a chosen range the caption takes its times from the log itself.
    EXPECT_EQ(g.Value(61, 1), "Periodic Data From: 11/02/26 07:00 AM To: 11/02/26 07:01 AM");
    EXPECT_EQ(g.Value(61, 6), "");
    // A series that is not shown loses both its name and its swatch; plain text takes the swatch's
    // place, so no stray colour remains.
    EXPECT_EQ(g.Style(61, 7).control, grid::Control::StaticText);
    EXPECT_EQ(g.Value(61, 8), "Average Values");
    EXPECT_EQ(g.Style(61, 10).control, grid::Control::ColourSwatch);
    EXPECT_EQ(g.Style(61, 10).fill, (grid::CColour{61, 137, 68}));

    // The chosen range lies months before the logged readings, so the caption can only match if it
    // comes from the settings.
    r.chart.useTimeRange = true;
    r.chart.rangeStart = COleDateTime::FromParts(2026, 1, 5, 13, 0, 0);
    r.chart.rangeEnd = COleDateTime::FromParts(2026, 1, 6, 8, 30, 0);
    r.chart.firstSeries = 0;
    const grid::CGrid ranged = BuildChartPage(r);
    EXPECT_EQ(ranged.Value(61, 1), "Periodic Data From: 01/05/26 01:00 PM To: 01/06/26 08:30 AM");
    // Starting at series 0 brings the peak name and its swatch back.
    EXPECT_EQ(ranged.Value(61, 6), "Peak Values");
    EXPECT_EQ(ranged.Style(61, 7).fill, (grid::CColour{182, 16, 66}));
}

} // namespace
} // namespace vidi::views

#include "views/alarm_chart/alarm_grid.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/instrument/report_page.h"

namespace vidi::views {
namespace {

// No page may cover one cell with two ranges (a renderer could not tell which to draw).
TEST(Pages, CoveredRangesDoNotOverlap)
{
    for (char cls : {'U', '4', '3', 'D'}) {
        // All five sensors are present so that no sensor's cells are left out of the check.
        CSentrova r = test::MakeRecord(cls, cls == 'D' ? 4 : 0, {{0, "CO"}, {1, "O2"}, {2, "H2S"}, {3, "LEL"}, {4, "VOC"}});
        r.rf.loaded = true;
        r.rf.defaultCount = 3;
        r.rf.totalCount = 20;
        // The names serve only to tell in a failure message which page is at fault.
        const std::pair<const char*, grid::CGrid> pages[] = {
            {"report", BuildReportPage(r)}, {"periodic", BuildPeriodicPage(r)}, {"session", BuildSessionPage(r)},
            {"alarms", BuildAlarmPage(r, kAccessExpert).grid}, {"charts", BuildChartPage(r)},
        };
        for (const auto& [name, page] : pages) {
            const std::vector<grid::CRange> ranges = page.CoveredRanges();
            // Starting the inner loop after i compares each pair once and no range with itself.
            for (size_t i = 0; i < ranges.size(); ++i)
                for (size_t j = i + 1; j < ranges.size(); ++j) {
                    const grid::CRange& a = ranges[i];
                    const grid::CRange& b = ranges[j];
                    // Edges are inclusive, so touching in one cell counts: columns 1..3 and 3..5
                    // overlap, 1..3 and 4..6 do not. Rows and columns must both meet.
                    const bool overlap = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
                    EXPECT_FALSE(overlap) << name << " " << cls << ": (" << a.top << "," << a.left << ") and (" << b.top
                                          << "," << b.left << ")";
                }
        }
    }
}

} // namespace
} // namespace vidi::views
