// What exposure is computed from: the gas readings of a periodic log in the sensors' units,
// one time per reading, the log's segments (each begun by a header record: the instrument
// switched on, or its clock or interval set) with the logging interval in force, and per
// sensor its gas, units and the instrument's own TWA and STEL alarm set points. The
// record's adapter (exposure_record.h) and the fleet register fill it.
#pragma once

#include <cmath>
#include <cstddef>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vidi::exposure {

// A value that the reading does not hold.
inline constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
inline bool Present(double v) { return !std::isnan(v); }

// An alarm set point of the instrument.
struct CSetPoint {
    double value = 0;
    bool enabled = false;
};

struct CExposureChannel {
    int sensorNumber = 0; // 1..5
    std::string gas, units;
    std::optional<CSetPoint> twaSetPoint, stelSetPoint; // alarm types "TWA" and "STEL"
    // Per reading of the log, in the sensor's units; kAbsent where the reading has none.
    // For oxygen the average is the minimum and the peak the maximum of the interval.
    std::vector<double> average, peak;
};

// Readings first .. first + count - 1, begun by one header record at `start`, logged every
// `intervalSeconds`.
struct CExposureSegment {
    std::size_t first = 0, count = 0;
    std::time_t start = 0;
    int intervalSeconds = 0;
};

struct CExposureLog {
    std::string serial; // "%08d"
    std::vector<std::time_t> times; // per reading, in log order
    std::vector<CExposureChannel> channels;
    std::vector<CExposureSegment> segments; // cover every reading, in order
};

// Segments of a log whose header records are not known (the register keeps only the
// readings): consecutive readings one interval apart belong together, so a segment ends
// where the spacing changes or time goes back. A reading alone between two changes takes
// the spacing met most often in the log, else `fallbackInterval` seconds.
std::vector<CExposureSegment> SegmentsFromSpacing(const std::vector<std::time_t>& times, int fallbackInterval);

} // namespace vidi::exposure
