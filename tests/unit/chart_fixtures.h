// The chart builders fed from periodic log items made by hand: the tests give the items,
// the builders read the timeline those items make with the record's sensors.
#pragma once

#include "data/timeline.h"
#include "views/alarm_chart/chart_options.h"
#include "views/alarm_chart/chart_series.h"

#include <vector>

namespace vidi::views {

inline std::vector<CChartSeries> BuildChartFeeds(const CSentrova& record, const std::vector<CPeriodicItem>& items)
{
    return BuildChartFeeds(record, PeriodicTimeline(record, items));
}

inline CSingleChart BuildSensorChart(const CSentrova& record, int sensor, const std::vector<CPeriodicItem>& items)
{
    return SensorChartOf(record, sensor, PeriodicTimeline(record, items));
}

inline CChartOptionsForm OpenChartOptions(CChartSettings& settings, const std::vector<CPeriodicItem>& items)
{
    return ChartOptionsForSpan(settings, PeriodicSpanOf(items));
}

} // namespace vidi::views
