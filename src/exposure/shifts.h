// Cutting a log into shifts: one per segment (header record to header record), split
// further where no sensor logged a value for at least the shift gap.
#pragma once

#include "exposure/exposure_log.h"

#include <cstddef>
#include <ctime>
#include <vector>

namespace vidi::exposure {

struct CShiftSpan {
    std::size_t first = 0, count = 0; // readings of the log
    int intervalSeconds = 0;
    std::time_t start = 0; // start of the first reading's interval
    std::time_t end = 0;   // time of the last reading
};

// `gapMinutes` 0: one shift per segment.
std::vector<CShiftSpan> CutShifts(const CExposureLog& log, int gapMinutes);

} // namespace vidi::exposure
