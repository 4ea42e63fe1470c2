// The dates a sensor carries, as calendar days: manufacture and installation (0x030B), last
// zero and last calibration (0x030A), and the calibration interval that makes the next
// calibration due. A date the instrument does not give, or gives as "no date", is empty.
#pragma once

#include "data/sentrova.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vidi {

struct CSensorDates {
    std::optional<int64_t> manufacture, installation, lastZero, lastCalibration; // day numbers (civil_time.h)
};

// The dates of the five sensor slots from the last stored copy of 0x030B and 0x030A (the last
// copy of a code decides, as when a document is opened). A date given as "minutes ago" counts
// back from the record's last transfer time.
std::array<CSensorDates, 5> SensorDates(const CSentrova& record);

// Calibration interval, in days, of an instrument whose calibration-due option is off.
constexpr int kDefaultCalibrationInterval = 180;

// The days from one calibration to the next: the instrument's own interval when its
// calibration-due option is on, else `defaultDays`.
inline int CalibrationInterval(const CSentrova& record, int defaultDays)
{
    return record.calibrationDueOn ? record.daysPerCalibration : defaultDays;
}

} // namespace vidi
