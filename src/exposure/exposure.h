// Exposure per shift and sensor, computed from the logged readings with disclosed methods:
// sampled time, 8-hour TWA, 15-minute STEL, peak, and for oxygen the minimum, maximum and
// the time outside 19.5 .. 23.5 %vol; compared with a limit table and with the instrument's
// own TWA and STEL alarm set points. The result is a plain value: the pages, the command
// line, the fleet and the filed reports all read it.
#pragma once

#include "exposure/exposure_log.h"
#include "exposure/limits.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::exposure {

constexpr double kTwaMinutes = 480.0;
constexpr double kStelMinutes = 15.0;
constexpr double kOxygenLow = 19.5;  // %vol
constexpr double kOxygenHigh = 23.5; // %vol

enum class TwaMethod {
    EightHour, // sum of value x interval over 480 minutes; unsampled time counts as zero
    Sampled,   // sum of value x interval over the sampled time
};

struct CExposureOptions {
    TwaMethod method = TwaMethod::EightHour;
    bool briefScala = false; // reduce the TWA limit of shifts over 8 h
    int shiftGapMinutes = 0; // 0: shifts are cut at header records only
    const CLimitTable* limits = nullptr; // nothing: no limits applied
};

// Which value of the readings the results rest on.
enum class Basis { None, Average, Peak, Mixed };

enum OverFlag : unsigned { kOverTwa = 1, kOverStel = 2, kOverCeiling = 4 };

struct CSensorExposure {
    int sensorNumber = 0;
    std::string gas, units;
    bool oxygen = false;
    Basis basis = Basis::None;
    double sampledMinutes = 0;
    std::optional<double> twa, stel, peak; // empty when the shift has no sampled time (see `empty`)
    std::string empty; // why the results are empty ("no reading of this sensor has a value")

    // The limits applied (the TWA limit after any reduction) and where they come from.
    std::optional<double> twaLimit, stelLimit, ceiling;
    std::optional<double> reduction; // Brief & Scala factor when applied
    std::string limitSource;         // "OSHA PEL, 29 CFR 1910.1000, Table Z-1"
    std::string limitNote;           // why no limit applies, or what limits the limit
    unsigned over = 0;               // OverFlag bits

    // The instrument's own alarm set points of types TWA and STEL.
    std::optional<CSetPoint> twaSetPoint, stelSetPoint;
    bool overTwaSetPoint = false, overStelSetPoint = false;

    // Separate 15-minute periods above the STEL limit, and the warnings they give.
    int stelPeriods = 0;
    bool moreThanFourPeriods = false;
    bool periodsCloserThan60 = false;
    std::time_t stelTime = 0; // end of the window with the largest STEL
    std::time_t peakTime = 0; // time of the reading with the peak

    // Oxygen: minimum and maximum, and the time below 19.5 and above 23.5 %vol.
    std::optional<double> minimum, maximum;
    double minutesBelow = 0, minutesAbove = 0;
};

struct CShiftExposure {
    std::time_t start = 0, end = 0;
    std::size_t firstReading = 0, readingCount = 0;
    int intervalSeconds = 0;
    std::vector<CSensorExposure> sensors;
};

struct CExposureResult {
    std::string serial;
    TwaMethod method = TwaMethod::EightHour;
    bool briefScala = false;
    std::string table; // name of the limit table, empty for none
    std::vector<CShiftExposure> shifts;
};

CExposureResult ComputeExposure(const CExposureLog& log, const CExposureOptions& options);

// The 15-minute average ending at each reading of a shift (the running STEL), in the
// sensor's units, and the dose so far as an 8-hour TWA; for charts.
struct CRunningExposure {
    std::vector<std::time_t> times;
    std::vector<double> stel, dose;
};
CRunningExposure RunningExposure(const CExposureLog& log, const CShiftExposure& shift, std::size_t channel);

// Percentage of `value` in `limit`; nothing when either is missing or the limit is 0.
std::optional<double> Percent(const std::optional<double>& value, const std::optional<double>& limit);

} // namespace vidi::exposure
