/*
 * Feeds hand-made log items to the chart builders and checks which series come out. Gas items
 * become points of the sensor charts and atmospheric items points of the temperature and pressure
 * charts, so each chart counts its own points. The record decides which charts exist, how raw
 * numbers are scaled and labelled, and which time range is let through. The tests read points by
 * series and index, and look charts up by control id.
 */
#include "page_fixtures.h"

#include "views/alarm_chart/chart_page.h"
#include "views/alarm_chart/chart_series.h"
#include "chart_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vidi::views {
namespace {

using test::MakeRecord;

// The position of a pair is the index of its sensor, so a sensor further on needs filler pairs
// such as {0, 0} before it. There must be no more pairs than the item has slots.
CPeriodicItem Gas(std::time_t t, std::initializer_list<std::pair<int, int>> peakAverage)
{
    CPeriodicItem item;
    item.time = t;
    item.kind = CPeriodicItem::kGas;
    size_t k = 0;
    for (const auto& [peak, average] : peakAverage) {
        item.gas.peak[k] = peak;
        item.gas.average[k] = average;
        // Filler zeros are marked present too: they count as readings of 0, not as gaps. Slots
        // after the last pair stay untouched.
        item.gas.peakPresent[k] = item.gas.averagePresent[k] = true;
        ++k;
    }
    return item;
}

// Takes plain ints and narrows them to the item's own types, so a temperature must lie within
// -128..127 and a pressure within 0..65535.
CPeriodicItem Atmospheric(std::time_t t, int temperature, int pressure)
{
    CPeriodicItem item;
    item.time = t;
    item.kind = CPeriodicItem::kAtmospheric;
    item.atmospheric.temperature = static_cast<int8_t>(temperature);
    item.atmospheric.pressure = static_cast<uint16_t>(pressure);
    return item;
}

// Returns a reference into the given vector. When the vector is a temporary, the caller has to
// copy the series in the same statement, as the tests below do.
const CChartSeries& ChartOf(const std::vector<CChartSeries>& charts, int id)
{
    for (const CChartSeries& c : charts)
        if (c.controlId == id) return c;
    // Static, so that the reference stays valid after a miss. The failure does not stop the test;
    // the checks that follow then see an empty series.
    static const CChartSeries none;
    ADD_FAILURE() << "no chart " << id;
    return none;
}

TEST(ChartSeries, ReadingsAndSingleValuesAdvanceOnePointIndex)
{
    CChartSeries c;
    const std::time_t t0 = MakeLocalTime(2026, 3, 1, 23, 59, 59);
    c.AddReading(t0, 5, 3);
    c.AddReading(t0 + 11, 6, 4); // 00:00:10 the next day
    // A single value still moves the shared index on, so the other series has a gap at index 2 and
    // not a shorter list.
    c.AddSingleValue(kPeakSeries, t0 + 20, 7);
    ASSERT_EQ(c.PointCount(), 3);
    // The peak series carries the time of a point as its annotation and the average series the
    // date.
    EXPECT_EQ(c.Annotation(kPeakSeries, 0), "23:59:59");
    EXPECT_EQ(c.Annotation(kAverageSeries, 0), "03/01/26");
    EXPECT_EQ(c.Annotation(kAverageSeries, 1), "03/02/26"); // across midnight: a new date
    EXPECT_EQ(c.Annotation(kPeakSeries, 1), "00:00:10");
    EXPECT_TRUE(c.HasValue(kPeakSeries, 2));
    EXPECT_FALSE(c.HasValue(kAverageSeries, 2));
    EXPECT_EQ(c.Annotation(kAverageSeries, 2), "");
    EXPECT_EQ(c.Value(kPeakSeries, 2), 7);
}

TEST(ChartSeries, ChartsPageFeedsEveryChartOfItsClass)
{
    const std::time_t t0 = MakeLocalTime(2026, 5, 4, 10, 0, 0);
    // Raw values: the O2 pair holds 209 for a reading of 20.9. The two zero pairs keep the VOC
    // pair at index 4.
    const std::vector<CPeriodicItem> items = {
        Gas(t0, {{10, 5}, {209, 208}, {0, 0}, {0, 0}, {3, 1}}), Atmospheric(t0 + 30, 21, 752),
        Gas(t0 + 60, {{12, 6}, {207, 206}, {0, 0}, {0, 0}, {4, 2}}), Atmospheric(t0 + 90, -5, 760)};
    struct Case {
        char cls;
        int family;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {'U', 0, {kTemperatureChart, kPressureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 4}},
        {'4', 0, {kTemperatureChart, kSensorChart1}},
        {'D', 4, {kTemperatureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.cls));
        const CSentrova r = MakeRecord(k.cls, k.family, {{0, "CO"}, {1, "O2", 6}, {4, "VOC"}});
        const std::vector<CChartSeries> charts = BuildChartFeeds(r, items);
        std::vector<int> ids;
        for (const CChartSeries& c : charts) ids.push_back(c.controlId);
        // Sensors 2 and 3 are not in the record, so their filler values must not create charts.
        EXPECT_EQ(ids, k.ids);

        const CChartSeries& co = ChartOf(charts, kSensorChart1);
        // Four items make two points here and two in the temperature chart, as each chart takes
        // only its own kind.
        ASSERT_EQ(co.PointCount(), 2);
        EXPECT_EQ(co.Value(kPeakSeries, 1), 12);
        EXPECT_EQ(co.Value(kAverageSeries, 1), 6);
        // The format asks for whole numbers; the flag lets the axis switch to two decimals when
        // its range is small, which temperature must not do.
        EXPECT_EQ(co.labelFormat, "%0.f");
        EXPECT_TRUE(co.smallRangeDecimals);

        const CChartSeries& temp = ChartOf(charts, kTemperatureChart);
        ASSERT_EQ(temp.PointCount(), 2);
        EXPECT_EQ(temp.labelFormat, "%0.f C");
        EXPECT_FALSE(temp.smallRangeDecimals);
        if (k.cls == 'U') {
            // Temperature in series 1 only, pressure in series 0 of its own chart.
            EXPECT_FALSE(temp.HasValue(kPeakSeries, 0));
            EXPECT_EQ(temp.Value(kAverageSeries, 1), -5);
            EXPECT_FALSE(temp.timeLabels);
            EXPECT_TRUE(temp.dateLabels);
            // Temperature computes the margins and pressure follows them, so the two plots line
            // up.
            EXPECT_EQ(temp.marginRule, MarginRule::TemperaturePressure);
            const CChartSeries& pressure = ChartOf(charts, kPressureChart);
            EXPECT_EQ(pressure.Value(kPeakSeries, 0), 752);
            EXPECT_FALSE(pressure.HasValue(kAverageSeries, 0));
            EXPECT_EQ(pressure.labelFormat, "%0.f mm");
            EXPECT_TRUE(pressure.timeLabels);
            EXPECT_TRUE(pressure.dateLabels); // times alone would not say the day
            EXPECT_EQ(pressure.marginRule, MarginRule::FollowLeader);
            // Pressure sits in the peak series but takes the average colour, the one its
            // neighbour's temperature line has in series 1.
            EXPECT_EQ(pressure.peakColour, r.chart.averageColour);
            const CChartSeries& o2 = ChartOf(charts, kSensorChart1 + 1);
            EXPECT_FLOAT_EQ(static_cast<float>(o2.Value(kPeakSeries, 0)), 20.9f);
            EXPECT_EQ(o2.labelFormat, "%0#.2f");
        } else {
            // Other classes store the temperature in both series, so the two lines coincide.
            EXPECT_EQ(temp.Value(kPeakSeries, 1), -5);
            EXPECT_EQ(temp.Value(kAverageSeries, 1), -5);
        }
        // Both label rows except the temperature chart of "CHART_OGL".
        EXPECT_EQ(temp.timeLabels, k.cls == '4');
        EXPECT_EQ(temp.peakColour, r.chart.peakColour);
    }
}

TEST(ChartSeries, TimeRangeIncludesBothEndsAndMayBeEmpty)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}});
    const std::time_t t0 = MakeLocalTime(2026, 5, 4, 10, 0, 0);
    std::vector<CPeriodicItem> items;
    // Reading i has the value i and comes i minutes after the start, so a value tells which
    // reading got through the filter.
    for (int i = 0; i < 5; ++i) items.push_back(Gas(t0 + 60 * i, {{i, i}}));
    r.chart.useTimeRange = true;
    r.chart.rangeStart = COleDateTime::FromParts(2026, 5, 4, 10, 1, 0); // exactly reading 1
    r.chart.rangeEnd = COleDateTime::FromParts(2026, 5, 4, 10, 3, 0);   // exactly reading 3
    const CChartSeries co = ChartOf(BuildChartFeeds(r, items), kSensorChart1);
    ASSERT_EQ(co.PointCount(), 3);
    EXPECT_EQ(co.Value(kPeakSeries, 0), 1);
    EXPECT_EQ(co.Value(kPeakSeries, 2), 3);
    // The page for one sensor must apply the same range as the charts page.
    EXPECT_EQ(BuildSensorChart(r, 0, items).chart.PointCount(), 3);

    r.chart.rangeStart = COleDateTime::FromParts(2027, 1, 1, 0, 0, 0);
    r.chart.rangeEnd = COleDateTime::FromParts(2027, 1, 2, 0, 0, 0);
    // A range without readings leaves the charts in place with no points, rather than removing
    // them.
    for (const CChartSeries& c : BuildChartFeeds(r, items)) EXPECT_EQ(c.PointCount(), 0) << c.controlId;
    r.chart.useTimeRange = false;
    // The stored range is still in 2027, but it is ignored once the switch is off.
    EXPECT_EQ(ChartOf(BuildChartFeeds(r, items), kSensorChart1).PointCount(), 5);
}

TEST(ChartSeries, AverageOnlyChartsStillHoldBothSeries)
{
    CSentrova r = MakeRecord('4', 0, {{0, "CO"}});
    // Restricts what is drawn, not what is loaded, as the peak value read below shows.
    r.chart.firstSeries = r.chart.lastSeries = 1;
    const std::time_t t0 = MakeLocalTime(2026, 5, 4, 10, 0, 0);
    const std::vector<CPeriodicItem> items = {Gas(t0, {{9, 4}}), Gas(t0 + 60, {{8, 3}}), Gas(t0 + 120, {{7, 2}})};
    const CChartSeries co = ChartOf(BuildChartFeeds(r, items), kSensorChart1);
    EXPECT_EQ(co.firstSeries, 1);
    EXPECT_EQ(co.lastSeries, 1);
    ASSERT_EQ(co.PointCount(), 3);
    EXPECT_EQ(co.Value(kPeakSeries, 2), 7);
    EXPECT_EQ(co.Annotation(kAverageSeries, 2), "05/04/26");
    // There are no atmospheric items here, yet the temperature chart still exists.
    const CChartSeries temp = ChartOf(BuildChartFeeds(r, items), kTemperatureChart);
    EXPECT_EQ(temp.firstSeries, 0); // the temperature chart always shows both
    EXPECT_EQ(temp.lastSeries, 1);
}

TEST(ChartSeries, SingleSensorPagePanelsAndLegend)
{
    CSentrova u = MakeRecord('U', 0, {{0, "CO"}, {2, "H2S", 5}});
    u.sensors[2].partNumberText = "1810-1";
    u.sensors[2].serialNumberText = "S77";
    u.general.serialNumber = 12345; // the picture's name takes the number, as the document's title does
    u.sensors[2].manufactureDateText = "04-05-2025";
    const std::time_t t0 = MakeLocalTime(2026, 5, 4, 10, 0, 0);
    // For this sensor raw values count halves: 160 becomes 80.0 and 120 becomes 60.0.
    const std::vector<CPeriodicItem> items = {Gas(t0, {{0, 0}, {0, 0}, {150, 120}}), Atmospheric(t0 + 5, 20, 700),
                                              Gas(t0 + 60, {{0, 0}, {0, 0}, {160, 110}})};
    const CSingleChart page = BuildSensorChart(u, 2, items);
    // Captions and values stand in separate panels and are matched line by line, so a caption
    // dropped from one needs its value dropped from the other.
    EXPECT_EQ(page.panels[0].text, "Name: \nModel #: \nSerial #: \nFirmware: \nDate: ");
    EXPECT_EQ(page.panels[1].text, "UNIT 7\nTest Model\n00012345\n3.50\n12-01-2026 09:30 AM");
    EXPECT_EQ(page.panels[2].text,
              "Sensor 3: \nFull Scale: \nPN/SN: \nManufacture Date: \nLast Zero Date: \nLast Calibration Date: ");
    // Part and serial number share one line, joined by a slash.
    EXPECT_EQ(page.panels[3].text, "H2S\n100.00 PPM\n1810-1/S77\n04-05-2025\n01-02-2026\n01-03-2026");
    EXPECT_EQ(page.panels[3].left, 70);
    // The design's legend stays; a gas other than O2 is told beside it what the lines are.
    EXPECT_EQ(page.chart.seriesNames[0], "Peak (Max O2) - H2S: highest reading");
    EXPECT_EQ(page.chart.seriesNames[1], "Average (Min O2) - H2S: average reading");
    EXPECT_EQ(page.chart.units, "PPM");
    // The sensor index starts at 0 but is shown from 1, so index 2 gives "sensor3"; the serial
    // number is padded to eight digits.
    EXPECT_EQ(page.chart.imageName, "p00012345-sensor3.png");
    EXPECT_EQ(page.chart.imageTitle, "p00012345 UNIT 7  -  Sensor 3: H2S (PPM)");
    // For O2 the legend already fits, so nothing is added to the names.
    const CSingleChart o2 = BuildSensorChart(MakeRecord('U', 0, {{1, "O2", 6}}), 1, {});
    EXPECT_EQ(o2.chart.seriesNames[0], "Peak (Max O2)");
    EXPECT_EQ(o2.chart.seriesNames[1], "Average (Min O2)");
    EXPECT_EQ(page.chart.labelFormat, "%0#.2f");
    ASSERT_EQ(page.chart.PointCount(), 2); // atmospheric items are not sensor readings
    EXPECT_FLOAT_EQ(static_cast<float>(page.chart.Value(kPeakSeries, 1)), 80.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(page.chart.Value(kAverageSeries, 0)), 60.0f);

    const CSentrova d = MakeRecord('D', 4, {{0, "CO"}});
    const CSingleChart dp = BuildSensorChart(d, 0, {});
    // Class 'D' leaves out the serial number, part number and manufacture date lines.
    EXPECT_EQ(dp.panels[0].text, "Name: \nModel #: \nFirmware: \nDate: ");
    EXPECT_EQ(dp.panels[2].text, "Sensor 1: \nFull Scale: \nLast Zero Date: \nLast Calibration Date: ");
    // An empty log still gives a complete page, just without points.
    EXPECT_EQ(dp.chart.PointCount(), 0);
}

} // namespace
} // namespace vidi::views
