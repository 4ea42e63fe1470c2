/*
 * Works out each sensor's gas exposure for every work shift in a log and compares it with limits
 * and alarm set points. ComputeExposure cuts the log into shifts and calls SensorExposure per
 * shift and channel, which reduces the readings to one value each and derives the TWA, STEL and
 * peak from them; oxygen gets its range and the minutes outside it instead. RunningExposure
 * repeats the value and STEL steps to give curves over a single shift. Readings are addressed by
 * the shift's first index plus an offset, so times and channel arrays must run in parallel.
 */
#include "exposure/exposure.h"

#include "exposure/shifts.h"

#include <algorithm>
#include <cctype>

namespace vidi::exposure {
namespace {

constexpr std::time_t kStelSeconds = 15 * 60;
constexpr std::time_t kPeriodSpacing = 60 * 60; // STEL periods closer than this are flagged

// Ignores letter case only: "PPM" matches "ppm", but nothing is converted and a differing space is
// a mismatch.
bool SameUnit(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The value a reading stands for: its average, else its peak; below zero counts as zero.
// `basis` collects which of the two was used (1 average, 2 peak).
inline double ValueOf(const CExposureChannel& c, std::size_t i, unsigned& basis)
{
    double v = c.average[i];
    if (Present(v)) basis |= 1;
    else if (v = c.peak[i]; Present(v)) basis |= 2;
    else return kAbsent;
    // A negative reading becomes zero but still counts as sampled, unlike an absent one.
    return v < 0 ? 0 : v;
}

// Values of a shift's readings (kAbsent where none) and the basis bits.
std::vector<double> ShiftValues(const CExposureChannel& c, std::size_t first, std::size_t count, unsigned& basis)
{
    std::vector<double> values(count);
    for (std::size_t k = 0; k < count; ++k) values[k] = ValueOf(c, first + k, basis);
    return values;
}

// The 15-minute average ending at each reading: every reading stands for the interval T
// that ends at its time; the part of it inside the window counts, unsampled time and time
// before the shift count as zero.
std::vector<double> StelSeries(const std::vector<std::time_t>& times, std::size_t first, const std::vector<double>& values, int interval)
{
    // Needs ascending times. Both window edges then only move forward, which keeps the work linear
    // in the number of readings; lo stops at j at the latest, since a reading's own time lies
    // after its window start.
    const std::size_t n = values.size();
    const double t = interval;
    std::vector<double> prefix(n + 1, 0.0); // sum of value x T of readings 0 .. k-1
    for (std::size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + (Present(values[k]) ? values[k] * t : 0.0);
    std::vector<double> stel(n);
    std::size_t lo = 0; // first reading whose time lies inside the window
    for (std::size_t j = 0; j < n; ++j) {
        const std::time_t windowStart = times[first + j] - kStelSeconds;
        while (times[first + lo] <= windowStart) ++lo;
        // Readings lo+1 to j count in full and reading lo only for its part inside the window.
        // With T = 600 s and readings at 600, 1200 and 1800 s, the window ending at 1800 starts at
        // 900: the last reading counts 600 s and the one at 1200 counts 300 s, together 900 s.
        double sum = prefix[j + 1] - prefix[lo + 1];
        if (Present(values[lo])) sum += values[lo] * std::min<double>(t, static_cast<double>(times[first + lo] - windowStart));
        stel[j] = sum / static_cast<double>(kStelSeconds);
    }
    return stel;
}

// Fills in the limits that apply to this gas on the local day the shift started. Where none can be
// used, the limits stay unset and no limit is reported as exceeded; limitNote gives the reason,
// except that oxygen without a limit gets no note.
void ApplyLimits(CSensorExposure& s, const CShiftExposure& shift, const CExposureOptions& options)
{
    if (!options.limits) return;
    const CLimitRow* later = nullptr;
    const CLimitRow* row = FindLimit(*options.limits, s.gas, LocalDayOf(shift.start), &later);
    if (!row) {
        if (later && later->effectiveDay)
            s.limitNote = "the limit of " + options.limits->name + " takes effect on " + DayText(*later->effectiveDay) + ", after this shift";
        else if (!s.oxygen)
            s.limitNote = "no limit for " + s.gas + " in " + options.limits->name;
        return;
    }
    // Values are not converted between units, so a limit in another unit is left out rather than
    // compared wrongly.
    if (!SameUnit(row->unit, s.units)) {
        s.limitNote = "the limit is in " + row->unit + ", the sensor logs " + s.units;
        return;
    }
    s.twaLimit = row->twa;
    s.stelLimit = row->stel;
    s.ceiling = row->ceiling;
    s.limitSource = row->body + ", " + row->source + (row->section.empty() ? "" : ", " + row->section);
    const double hours = static_cast<double>(shift.end - shift.start) / 3600.0;
    // Only the TWA limit is adjusted for long shifts; the STEL and ceiling stay as they are in the
    // table.
    if (options.briefScala && s.twaLimit && hours > 8.0) {
        if (hours >= 24.0) {
            s.twaLimit.reset();
            s.limitNote = "Brief & Scala gives no TWA limit for a shift of 24 h or more";
        } else {
            // The factor is 1 at 8 h and falls to 0 at 24 h. A 12 h shift gives (8 / 12) x (12 /
            // 16) = 0.5, which halves the limit.
            s.reduction = (8.0 / hours) * (24.0 - hours) / 16.0;
            *s.twaLimit *= *s.reduction;
        }
    }
}

// Counts 15-minute periods above the STEL without overlap, taking the earliest one first. If the
// average is above the limit at each minute from 20 to 50, the periods end at minutes 20, 35 and
// 50 and the count is 3.
void CountStelPeriods(CSensorExposure& s, const std::vector<std::time_t>& times, std::size_t first, const std::vector<double>& stel)
{
    if (!s.stelLimit) return;
    bool any = false;
    std::time_t lastEnd = 0;
    for (std::size_t j = 0; j < stel.size(); ++j) {
        if (!(stel[j] > *s.stelLimit)) continue;
        const std::time_t end = times[first + j];
        const std::time_t start = end - kStelSeconds;
        if (any && start < lastEnd) continue; // overlaps the period counted last
        // The gap runs from the end of the last counted period to the start of this one; exactly
        // 60 minutes is not flagged.
        if (any && start - lastEnd < kPeriodSpacing) s.periodsCloserThan60 = true;
        ++s.stelPeriods;
        lastEnd = end;
        any = true;
    }
    s.moreThanFourPeriods = s.stelPeriods > 4;
}

CSensorExposure SensorExposure(const CExposureLog& log, const CExposureChannel& c, const CShiftExposure& shift, const CExposureOptions& options)
{
    CSensorExposure s;
    s.sensorNumber = c.sensorNumber;
    s.gas = c.gas;
    s.units = c.units;
    s.oxygen = IsOxygen(c.gas);
    s.twaSetPoint = c.twaSetPoint;
    s.stelSetPoint = c.stelSetPoint;
    const std::size_t first = shift.firstReading, n = shift.readingCount;
    const double t = shift.intervalSeconds;
    unsigned basis = 0;
    const std::vector<double> values = ShiftValues(c, first, n, basis);
    // The bits combine over the shift: 1 and 2 together make 3, meaning some readings gave an
    // average and others only a peak.
    s.basis = basis == 1 ? Basis::Average : basis == 2 ? Basis::Peak : basis == 3 ? Basis::Mixed : Basis::None;
    std::size_t sampled = 0;
    double sum = 0;
    for (double v : values)
        if (Present(v)) ++sampled, sum += v * t;
    s.sampledMinutes = static_cast<double>(sampled) * t / 60.0;
    // Comes before the early return so that a sensor without values still shows its limits, and
    // before the STEL count and the comparisons, which read them.
    ApplyLimits(s, shift, options);
    // Past this point at least one reading has a value and the interval is positive, so the
    // divisions below are defined and twa and stel are always set when they are dereferenced.
    if (sampled == 0 || t <= 0) {
        s.empty = sampled == 0 ? "no reading of this sensor in the shift has a value" : "the log gives no logging interval";
        return s;
    }
    // Peak: the largest peak value (the largest average where the log keeps no peaks).
    bool peaks = false;
    for (std::size_t k = 0; k < n; ++k)
        if (Present(c.peak[first + k])) peaks = true;
    for (std::size_t k = 0; k < n; ++k) {
        // Peaks and averages are not mixed: once any reading in the shift has a peak, readings
        // without one are skipped. Among equal values the earliest time is kept.
        const double v = peaks ? c.peak[first + k] : c.average[first + k];
        if (!Present(v)) continue;
        const double clamped = std::max(v, 0.0);
        if (!s.peak || clamped > *s.peak) s.peak = clamped, s.peakTime = log.times[first + k];
    }
    // For oxygen both too little and too much matter, so the average serves as the low value and
    // the peak as the high one, each standing in for the other when absent. One reading can count
    // in both minute totals. TWA and STEL stay unset.
    if (s.oxygen) {
        for (std::size_t k = 0; k < n; ++k) {
            const double lo = Present(c.average[first + k]) ? c.average[first + k] : c.peak[first + k];
            const double hi = Present(c.peak[first + k]) ? c.peak[first + k] : c.average[first + k];
            if (!Present(lo)) continue;
            if (!s.minimum || lo < *s.minimum) s.minimum = lo;
            if (!s.maximum || hi > *s.maximum) s.maximum = hi;
            if (lo < kOxygenLow) s.minutesBelow += t / 60.0;
            if (hi > kOxygenHigh) s.minutesAbove += t / 60.0;
        }
        s.peak = s.maximum;
        return s;
    }
    // Sampled divides by the time that has values; otherwise the divisor is the fixed kTwaMinutes,
    // so unsampled time counts as zero and a shift longer than that can give a TWA above its mean
    // reading.
    s.twa = sum / (options.method == TwaMethod::Sampled ? static_cast<double>(sampled) * t : kTwaMinutes * 60.0);
    const std::vector<double> stel = StelSeries(log.times, first, values, shift.intervalSeconds);
    for (std::size_t j = 0; j < n; ++j)
        if (!s.stel || stel[j] > *s.stel) s.stel = stel[j], s.stelTime = log.times[first + j];
    CountStelPeriods(s, log.times, first, stel);
    // A value equal to its limit is not over it. The set points below come from the channel, so
    // they are compared even without a limit table and are not reduced for long shifts.
    if (s.twaLimit && *s.twa > *s.twaLimit) s.over |= kOverTwa;
    if (s.stelLimit && *s.stel > *s.stelLimit) s.over |= kOverStel;
    if (s.ceiling && s.peak && *s.peak > *s.ceiling) s.over |= kOverCeiling;
    s.overTwaSetPoint = s.twaSetPoint && *s.twa > s.twaSetPoint->value;
    s.overStelSetPoint = s.stelSetPoint && *s.stel > s.stelSetPoint->value;
    return s;
}

} // namespace

CExposureResult ComputeExposure(const CExposureLog& log, const CExposureOptions& options)
{
    CExposureResult result;
    result.serial = log.serial;
    result.method = options.method;
    result.briefScala = options.briefScala;
    if (options.limits) result.table = options.limits->name;
    for (const CShiftSpan& span : CutShifts(log, options.shiftGapMinutes)) {
        CShiftExposure shift;
        shift.start = span.start;
        shift.end = span.end;
        shift.firstReading = span.first;
        shift.readingCount = span.count;
        shift.intervalSeconds = span.intervalSeconds;
        // SensorExposure reads the shift's span and interval, so those are filled in first.
        // Sensors keep the order of log.channels, one entry per channel.
        for (const CExposureChannel& c : log.channels) shift.sensors.push_back(SensorExposure(log, c, shift, options));
        result.shifts.push_back(std::move(shift));
    }
    return result;
}

// The shift must have been computed from this same log, as its indices are used unchecked. A
// channel out of range or a shift without readings gives empty curves.
CRunningExposure RunningExposure(const CExposureLog& log, const CShiftExposure& shift, std::size_t channel)
{
    CRunningExposure running;
    if (channel >= log.channels.size() || shift.readingCount == 0) return running;
    unsigned basis = 0;
    const std::vector<double> values = ShiftValues(log.channels[channel], shift.firstReading, shift.readingCount, basis);
    running.stel = StelSeries(log.times, shift.firstReading, values, shift.intervalSeconds);
    running.times.assign(log.times.begin() + static_cast<long>(shift.firstReading),
                         log.times.begin() + static_cast<long>(shift.firstReading + shift.readingCount));
    double sum = 0;
    running.dose.reserve(values.size());
    for (double v : values) {
        // An absent reading leaves the dose flat. The divisor is the fixed kTwaMinutes whatever
        // method the result used, so the last point need not equal the TWA of the Sampled method.
        if (Present(v)) sum += v * shift.intervalSeconds;
        running.dose.push_back(sum / (kTwaMinutes * 60.0));
    }
    return running;
}

std::optional<double> Percent(const std::optional<double>& value, const std::optional<double>& limit)
{
    // A limit of zero or less gives no percentage, which avoids dividing by zero. The result is
    // not capped: 30 against a limit of 20 gives 150.
    if (!value || !limit || *limit <= 0) return std::nullopt;
    return *value / *limit * 100.0;
}

} // namespace vidi::exposure
