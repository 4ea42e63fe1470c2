// The charts of an instrument report: one per sensor of the periodic log, over time, with
// its alarm set points as level lines. A long log is reduced to the lowest and highest
// reading of each of at most `columns` time slices, so no peak is lost on paper.
#pragma once

#include "report/report_model.h"

#include <vector>

namespace vidi::report {

std::vector<CChart> PeriodicCharts(const CSentrova& record, int columns = 400);

// Ticks of a time axis from `min` to `max` (seconds since 1970) at a round local step, at
// most about `maxTicks` of them: "07:00" within a day, with the date where it changes.
std::vector<CTick> TimeTicks(double min, double max, int maxTicks = 7);

} // namespace vidi::report
