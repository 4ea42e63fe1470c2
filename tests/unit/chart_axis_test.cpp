/*
 * Exercises the arithmetic behind the charts with no window or drawing involved: the value axis,
 * the date and time label rows, the plot margins and the reduction of a long series to the columns
 * of a plot. The functions take their inputs as arguments, so each test makes its own data. Label
 * texts come from a callback that is given a reading's index, which lets a test decide where the
 * date changes. Many expected numbers are exact, so a changed rounding rule shows up here first.
 */
#include "views/alarm_chart/chart_axis.h"
#include "views/alarm_chart/chart_reduce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vidi::views {
namespace {

TEST(ChartAxis, FlatSeriesWidenAndSmallRangesGetTwoDecimals)
{
    // WidenRange changes its arguments in place. The first call turns 0..0 into 0..1 and returns
    // true; the second sees that widened range and returns false, so the order of these checks
    // matters.
    double lo = 0, hi = 0;
    EXPECT_TRUE(WidenRange(lo, hi));
    EXPECT_EQ(hi, 1.0);
    EXPECT_FALSE(WidenRange(lo, hi));

    struct Case {
        double min, max;
        const char* format;
        bool smallRange;
        double axisMin, axisMax;
        const char* axisFormat;
        const char* firstLabel;
    };
    // Both ends move outward when they have to: the flat 20.9 first widens to 20.9..21.9, then the
    // axis ends at 20.8 and 22, while 700..760 stays as it is.
    const Case cases[] = {
        {0, 0, "%0.f", true, 0, 1, "%0#.2f", "0.00"},        // three readings of 0.0
        {10, 12, "%0.f", true, 10, 12, "%0#.2f", "10.00"},   // range below 4.0
        {0, 20, "%0.f", true, 0, 20, "%0.f", "0"},           // whole numbers
        {20.9, 20.9, "%0#.2f", true, 20.8, 22, "%0#.2f", "20.80"},
        {21, 21, "%0.f C", false, 21, 22, "%0.f C", "21 C"}, // temperature: no forced decimals
        {-3, 27, "%0.f C", false, -10, 30, "%0.f C", "-10 C"},
        {700, 760, "%0.f mm", false, 700, 760, "%0.f mm", "700 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        const CValueAxis axis = MakeValueAxis(c.min, c.max, c.format, c.smallRange);
        EXPECT_DOUBLE_EQ(axis.min, c.axisMin);
        EXPECT_DOUBLE_EQ(axis.max, c.axisMax);
        EXPECT_EQ(axis.format, c.axisFormat);
        EXPECT_EQ(FormatAxisValue(axis.format, axis.min), c.firstLabel);
        EXPECT_LE(axis.TickCount(), 8);
        EXPECT_GE(axis.TickCount(), 2);
    }
    // NaN at both ends, as with no usable reading, must still give a drawable axis of 0..1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CValueAxis empty = MakeValueAxis(nan, nan, "%0.f", true);
    EXPECT_EQ(empty.min, 0);
    EXPECT_EQ(empty.max, 1);
    // The limit of 4.0 is exclusive: a range of 3.99 gets two decimals, a range of exactly 4 keeps
    // whole numbers.
    EXPECT_EQ(ValueAxisFormat(10, 13.99, "%0.f", true), "%0#.2f");
    EXPECT_EQ(ValueAxisFormat(10, 14, "%0.f", true), "%0.f");
    EXPECT_EQ(ZoomedValueAxis(5, 5, "%0.f", true).max, 6);
}

// Puts each label in brackets, so that a blanked label, which is a single space, still counts and
// one string comparison checks both texts and positions.
std::string Dates(const CLabelPlan& plan)
{
    std::string out;
    for (const CAxisLabel& l : plan.labels) out += "[" + l.text + "]";
    return out;
}

TEST(ChartAxis, DateLabelStepsAndThinning)
{
    EXPECT_EQ(RoundLabelStep(5), 5);
    EXPECT_EQ(RoundLabelStep(6), 10);
    // An exact multiple is not always kept: 5 stays 5, but 100 goes on to 110 and 200 to 300.
    EXPECT_EQ(RoundLabelStep(100), 110);
    EXPECT_EQ(RoundLabelStep(200), 300);
    EXPECT_EQ(RoundLabelStep(501), 1000);

    // 2000 points with room for 10 labels (pitch 12 * 6 / 5 = 14): step 200 -> 300, 7 labels.
    const AnnotationFn sameDay = [](int) { return std::string("06/01/26"); };
    CDateRowInput in{0, 1999, 140, 12};
    CLabelPlan plan = PlanDateLabels(in, sameDay);
    EXPECT_EQ(plan.step, 300);
    // Indices 0, 300 and so on to 1800 make seven labels; the next, 2100, would lie past reading
    // 1999.
    ASSERT_EQ(plan.labels.size(), 7u);
    EXPECT_EQ(plan.labels[6].index, 1800);
    EXPECT_DOUBLE_EQ(plan.labels[1].offset, 300.0 * 140 / 1999);

    // 120 readings of one day (step 12 -> 20, 6 labels): the date at the first and at the
    // last label only.
    plan = PlanDateLabels({0, 119, 140, 12}, sameDay);
    EXPECT_EQ(Dates(plan), "[06/01/26][ ][ ][ ][ ][06/01/26]");

    // A date change shows where it first falls on a label.
    const AnnotationFn twoDays = [](int i) { return std::string(i < 50 ? "06/01/26" : "06/02/26"); };
    // Labels stand at 0, 20, 40, 60, 80 and 100. The date changes at reading 50, so label 60 is
    // the first to show it, and the last label repeats it.
    EXPECT_EQ(Dates(PlanDateLabels({0, 119, 140, 12}, twoDays)), "[06/01/26][ ][ ][06/02/26][ ][06/02/26]");

    // The time row's own step is taken over; a shown label never starts inside the last one.
    plan = PlanDateLabels({10, 109, 500, 12, 20}, twoDays);
    EXPECT_EQ(plan.step, 20);
    // Label indices are those of the readings, so they begin at 10 here and not at 0.
    EXPECT_EQ(plan.labels.front().index, 10);
    // Every reading gets a different text, so no label is blanked as a repeat and only the minimum
    // distance of 40 can blank one.
    const AnnotationFn daily = [](int i) { return "d" + std::to_string(i); };
    plan = PlanDateLabels({0, 99, 140, 12, 0, false, 40}, daily);
    for (size_t i = 1; i < plan.labels.size(); ++i) {
        if (plan.labels[i].text == " ") continue;
        // Compares with every earlier label that is shown, since the direct neighbour may be
        // blank.
        for (size_t j = 0; j < i; ++j) {
            if (plan.labels[j].text == " ") continue;
            EXPECT_GE(plan.labels[i].offset - plan.labels[j].offset, 40) << i;
        }
    }

    // A single point: one label, or two when the scale labels both ends.
    plan = PlanDateLabels({0, 0, 140, 12}, sameDay);
    ASSERT_EQ(plan.labels.size(), 1u);
    // A lone point is labelled at the full width of 140, not at offset 0.
    EXPECT_DOUBLE_EQ(plan.labels[0].offset, 140);
    plan = PlanDateLabels({0, 0, 140, 12, 0, true}, sameDay);
    EXPECT_EQ(plan.labels.size(), 2u);
    EXPECT_EQ(plan.step, 0);
    // A last index below the first means an empty series.
    EXPECT_TRUE(PlanDateLabels({0, -1, 140, 12}, sameDay).labels.empty());
}

TEST(ChartAxis, TimeLabelsFitTheAxis)
{
    const AnnotationFn times = [](int i) { return "t" + std::to_string(i); };
    const CLabelPlan plan = PlanTimeLabels(100, 65634, 600, 50, times);
    EXPECT_EQ(plan.step, 8500); // 65,535 points on 8 slots: 8192, raised to a multiple of 500
    // Neighbours are about 78 apart (8500 * 600 / 65534), well over the required 50.
    for (size_t i = 1; i < plan.labels.size(); ++i) EXPECT_GE(plan.labels[i].offset - plan.labels[i - 1].offset, 50);
    EXPECT_EQ(plan.labels.front().text, "t100");
    EXPECT_EQ(PlanTimeLabels(0, 3, 600, 50, times).labels.size(), 4u);
}

TEST(ChartAxis, PlotMarginsLineUp)
{
    CPlotLayout temp;
    temp.width = 400;
    temp.height = 150;
    temp.top = 5;
    temp.rightPad = 8;
    temp.bottomRows = 20;
    temp.valueLabelWidth = 30;
    temp.tickLength = 5;
    temp.pressureExtra = 25;
    temp.rule = MarginRule::TemperaturePressure;
    const CPlotRect t = PlotRect(temp);
    // The left margin is 30 for the value labels, 5 for the tick and 25 extra, together 60. The
    // right edge is 400 - 8 and the bottom 150 - 20.
    EXPECT_EQ(t, (CPlotRect{60, 5, 392, 130}));

    CPlotLayout pressure = temp;
    pressure.valueLabelWidth = 50;
    pressure.rule = MarginRule::FollowLeader;
    // The leader is held by pointer, so its rectangle must be computed first and outlive this
    // layout. Its left edge wins although the labels here are wider.
    pressure.leader = &t;
    const CPlotRect p = PlotRect(pressure);
    EXPECT_EQ(p.left, t.left);
    EXPECT_EQ(p.right, t.right);

    CPlotLayout own = temp;
    own.rule = MarginRule::Own;
    own.firstLabelHalf = 40; // a centred time label would stick out on the left
    own.lastLabelHalf = 20;
    const CPlotRect o = PlotRect(own);
    // Labels and tick need only 35, so the half label of 40 decides; on the right, 20 outweighs
    // the padding of 8.
    EXPECT_EQ(o.left, 40);
    EXPECT_EQ(o.right, 380);

    EXPECT_EQ(SeriesLineWidth(false, 6.25), 2);
    EXPECT_EQ(SeriesLineWidth(true, 6.25), 12.5);
}

TEST(ChartReduce, EveryColumnKeepsItsPeaks)
{
    std::vector<float> v(65535, 1.0f);
    v[12345] = 99; // one peak among 65,535 readings
    v[40000] = -7;
    v[3] = std::numeric_limits<float>::quiet_NaN();
    std::vector<CPlotPoint> out;
    ReduceMinMax(v, 0, 65534, 500, out);
    // At most two points, a minimum and a maximum, for each of the 500 columns.
    EXPECT_LE(out.size(), 1000u);
    bool peak = false, dip = false;
    for (const CPlotPoint& p : out) {
        // Index and value are checked together: a peak must keep its own position, not that of its
        // column.
        peak |= p.y == 99 && p.x == 12345;
        dip |= p.y == -7 && p.x == 40000;
    }
    EXPECT_TRUE(peak);
    EXPECT_TRUE(dip);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i - 1].x, out[i].x);

    // Few points: all of them, NaN left out; a range past the data is clipped.
    ReduceMinMax(v, 0, 9, 500, out);
    // Ten readings are asked for, and the NaN at index 3 drops out.
    EXPECT_EQ(out.size(), 9u);
    ReduceMinMax(v, 65530, 70000, 500, out);
    EXPECT_EQ(out.size(), 5u);
    ReduceMinMax(v, 10, 5, 500, out);
    // The output still held five points from the call before, so an empty range has to clear it.
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace vidi::views
