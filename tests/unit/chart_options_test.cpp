/*
 * Follows the chart options form through its life: opening fills it from the settings and the span
 * of the log, and confirming writes it back. The first opening itself changes the settings, so it
 * has to come before any check of the stored range. Later openings read what is stored and leave
 * the log's span alone.
 */
#include "views/alarm_chart/chart_options.h"
#include "chart_fixtures.h"

#include <gtest/gtest.h>

namespace vidi::views {
namespace {

// Two items are enough, because only the first and last times matter here.
std::vector<CPeriodicItem> Span(std::time_t first, std::time_t last)
{
    CPeriodicItem a, b;
    a.kind = b.kind = CPeriodicItem::kGas;
    a.time = first;
    b.time = last;
    return {a, b};
}

TEST(ChartOptions, FirstOpeningTakesTheLogSpanEvenWhenCancelled)
{
    CChartSettings s;
    const auto items = Span(MakeLocalTime(2026, 6, 1, 10, 15, 42), MakeLocalTime(2026, 6, 1, 16, 3, 7));
    CChartOptionsForm form = OpenChartOptions(s, items);
    // The start is cut down to its minute and the end raised to the next, so that whole minutes
    // still enclose every reading; the from and to texts keep the seconds.
    EXPECT_EQ(form.start.Format("%H:%M:%S"), "10:15:00");
    EXPECT_EQ(form.end.Format("%H:%M:%S"), "16:04:00");
    EXPECT_EQ(form.minimum, form.start);
    EXPECT_EQ(form.maximum, form.end);
    EXPECT_EQ(form.from, "06/01/26 10:15:42 AM");
    EXPECT_EQ(form.to, "06/01/26 04:03:07 PM");
    // Cancel: the span stays in the settings, the range is not switched on.
    EXPECT_FALSE(s.optionsNotYetOpened);
    EXPECT_FALSE(s.useTimeRange);
    EXPECT_EQ(s.rangeStart, form.start);
    EXPECT_EQ(s.rangeEnd, form.end);

    // A later opening shows the record's range, not a fresh span of a longer log.
    s.rangeStart = COleDateTime::FromParts(2026, 6, 1, 12, 0, 0);
    const auto longer = Span(MakeLocalTime(2026, 5, 1, 0, 0, 0), MakeLocalTime(2026, 7, 1, 0, 0, 0));
    form = OpenChartOptions(s, longer);
    EXPECT_EQ(form.start.Format("%H:%M"), "12:00");
    EXPECT_EQ(form.from, "06/01/26 10:15:42 AM");

    COleDateTime start, end;
    PeriodicLogTimes(s, start, end);
    // Still the span of the first opening: neither the start moved to 12:00 nor the longer log has
    // changed it.
    EXPECT_EQ(start.Format("%m/%d %H:%M:%S"), "06/01 10:15:00");
    EXPECT_EQ(end.Format("%m/%d %H:%M:%S"), "06/01 16:04:00");
}

TEST(ChartOptions, OkSwitchesTheRangeOnAndFallsBackToPeak)
{
    struct Case {
        bool peak, average;
        int first, last;
        bool peakAfter;
    };
    // With both boxes off, peak is switched back on, so the chart is never left without a series.
    const Case cases[] = {
        {true, true, 0, 1, true}, {true, false, 0, 0, true}, {false, true, 1, 1, false}, {false, false, 0, 0, true}};
    for (const Case& c : cases) {
        CChartSettings s;
        CChartOptionsForm form = OpenChartOptions(s, Span(MakeLocalTime(2026, 6, 1, 23, 59, 30), MakeLocalTime(2026, 6, 2, 0, 0, 59)));
        // Rounding 00:00:59 up gives 00:01 on the second day, so the span crosses midnight
        // correctly.
        EXPECT_EQ(form.end.Format("%m/%d %H:%M"), "06/02 00:01");
        form.showPeak = c.peak;
        form.showAverage = c.average;
        form.peakColour = {1, 2, 3};
        ApplyChartOptions(s, form);
        EXPECT_TRUE(s.useTimeRange); // even with the range left as it opened
        EXPECT_EQ(s.firstSeries, c.first);
        EXPECT_EQ(s.lastSeries, c.last);
        EXPECT_EQ(s.showPeak, c.peakAfter);
        EXPECT_EQ(s.peakColour, (CRgb{1, 2, 3}));
        EXPECT_EQ(s.rangeEnd, form.end);
        // The next opening shows the box ticked again.
        EXPECT_EQ(OpenChartOptions(s, {}).showPeak, c.peakAfter);
    }
}

} // namespace
} // namespace vidi::views
