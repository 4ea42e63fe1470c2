/*
 * Checks the table that ties each page to its command, name, class rules, data needs and builder.
 * Lookups by command or name lead to a row, and the helper functions answer questions from that
 * row. Sensor charts have commands of their own but borrow the row of the charts page. Sample
 * records supply the logs, and built pages are compared through their exported text.
 */
#include "grid/grid_export.h"
#include "sim/sample_record.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/instrument/report_page.h"
#include "views/page_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vidi::views {
namespace {

TEST(PageRegistry, OneRowPerPageInPageListOrder)
{
    const int order[] = {kPageGeneral, kPagePeriodic, kPageSession, kPageCharts, kPageExposure, kPageAlarms, kPageOptions};
    // This must stop the test on a mismatch, because the loop below indexes order by the table's
    // size.
    ASSERT_EQ(PageRows().size(), std::size(order));
    std::set<std::string> names;
    for (size_t i = 0; i < PageRows().size(); ++i) {
        const CPageRow& row = PageRows()[i];
        EXPECT_EQ(row.command, order[i]) << row.text;
        // Comparing addresses shows that the lookup returns the table row itself, not a copy.
        EXPECT_EQ(FindPage(row.command), &row);
        EXPECT_EQ(FindPageByName(row.name), &row);
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
    EXPECT_EQ(FindPage(32779), nullptr);
    EXPECT_EQ(FindPageByName("nosuch"), nullptr);
    // The names users type, as the command-line tools list them.
    EXPECT_EQ(PageNames(PageSet::WithTextExport), "general, periodic, session, charts, exposure or alarms");
    // Both sets leave out the options page, which has no builder.
    EXPECT_EQ(PageNames(PageSet::WithGrid), "general, periodic, session, charts, exposure or alarms");
}

TEST(PageRegistry, SensorChartsFollowTheChartsRules)
{
    // Sensors count from 1 here, and the command must convert back to the same number.
    for (int sensor = 1; sensor <= 5; ++sensor) {
        EXPECT_EQ(SensorOfChartCommand(SensorChartCommand(sensor)), sensor);
        EXPECT_EQ(PageRulesOf(SensorChartCommand(sensor)), FindPage(kPageCharts));
    }
    for (int command : {32790, 32791, 32792}) EXPECT_EQ(PageRulesOf(command), nullptr) << command;
}

TEST(PageRegistry, ClassesAndLogsDecideWhetherAPageOpens)
{
    CSentrova record;
    // The 0 leaves the session log empty, so the session page has no data while the periodic page
    // does.
    sim::FillSampleRecord(record, 30, 0);
    for (char cls : {'3', '4', 'D', 'U'}) {
        const bool logClass = cls != '3';
        EXPECT_EQ(ServesClass(*FindPage(kPagePeriodic), cls), logClass) << cls;
        EXPECT_EQ(ServesClass(*FindPage(kPageCharts), cls), logClass) << cls;
        EXPECT_TRUE(ServesClass(*FindPage(kPageSession), cls)) << cls;
        EXPECT_TRUE(ServesClass(*FindPage(kPageGeneral), cls)) << cls;
    }
    EXPECT_TRUE(HasPageData(*FindPage(kPagePeriodic), record));
    EXPECT_FALSE(HasPageData(*FindPage(kPageSession), record));
    EXPECT_TRUE(HasPageData(*FindPage(kPageOptions), record));
    EXPECT_EQ(FindPage(kPageAlarms)->access, PageAccess::AlarmCode);
    EXPECT_TRUE(RunsAgain(*FindPage(kPageCharts)));
    EXPECT_FALSE(RunsAgain(*FindPage(kPageAlarms)));
}

TEST(PageRegistry, BuildersMakeThePagesOfTheirRooms)
{
    CSentrova record;
    sim::FillSampleRecord(record, 40, 20);
    EXPECT_EQ(grid::ExportText(FindPage(kPageGeneral)->build(record, 0).grid), grid::ExportText(BuildReportPage(record)));
    EXPECT_EQ(grid::ExportText(FindPage(kPagePeriodic)->build(record, 0).grid), grid::ExportText(BuildPeriodicPage(record)));
    EXPECT_EQ(grid::ExportText(FindPage(kPageSession)->build(record, 0).grid), grid::ExportText(BuildSessionPage(record)));
    // The access level reaches the alarm builder, so the direct call below has to use the same one
    // for the texts to match.
    const CPageContent alarms = FindPage(kPageAlarms)->build(record, kAccessExpert);
    EXPECT_TRUE(alarms.editable);
    EXPECT_EQ(grid::ExportText(alarms.grid), grid::ExportText(BuildAlarmPage(record, kAccessExpert).grid));
    // The options row holds no builder, so code that walks the rows must test this field before
    // calling it.
    EXPECT_EQ(FindPage(kPageOptions)->build, nullptr);
}

} // namespace
} // namespace vidi::views
