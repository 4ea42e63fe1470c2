/*
 * Builds a chart for each reported sensor that has periodic readings. PeriodicCharts collects a
 * sensor's readings, finds their value range, splits them into runs at logging gaps and reduces
 * each run to a limited number of points. Peak and average share one list of times, so the same
 * index means the same reading throughout. TimeTicks labels the time axis in local time.
 */
#include "report/report_charts.h"

#include "data/format.h"
#include "data/ole_date_time.h"
#include "data/timeline.h"
#include "report/report_words.h"
#include "views/alarm_chart/chart_axis.h"
#include "views/alarm_chart/chart_reduce.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vidi::report {

namespace {

constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
constexpr CRgb kPeakColour{182, 16, 66};
constexpr CRgb kAverageColour{61, 137, 68};
constexpr CRgb kAlarmColour{214, 120, 0};

bool IsOxygen(const CSensorData& s) { return s.gasName == "O2" || s.gasName == "O2+"; }

// The readings of one sensor: their times and the peak and average values (NaN where the
// instrument logged none).
struct CSensorReadings {
    // All three vectors have the same length, and index i is one reading in each.
    std::vector<std::time_t> times;
    std::vector<float> peak, average;
};

CSensorReadings ReadingsOf(const CTimeline& timeline, size_t slot)
{
    CSensorReadings r;
    const size_t n = timeline.readings.size();
    r.times.reserve(n);
    r.peak.reserve(n);
    r.average.reserve(n);
    for (const CGasReading& reading : timeline.readings) {
        const CSensorReading& v = reading.sensors[slot];
        // A reading with neither value is dropped; one with a single value stays, with NaN for the
        // other, which keeps the vectors aligned.
        if (!v.peak.present && !v.average.present) continue;
        r.times.push_back(reading.time);
        r.peak.push_back(v.peak.present ? static_cast<float>(timeline.Value(slot, v.peak)) : kNoValue);
        r.average.push_back(v.average.present ? static_cast<float>(timeline.Value(slot, v.average)) : kNoValue);
    }
    return r;
}

// Starts inverted, with min above max, so the first number added sets both ends and Empty holds
// until then. NaN is skipped.
struct CExtent {
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    bool Empty() const { return min > max; }
    void Add(double v)
    {
        if (std::isnan(v)) return;
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

CExtent ExtentOf(const std::vector<float>& values)
{
    CExtent e;
    for (float v : values) e.Add(v);
    return e;
}

// Runs of readings with no gap between two of them longer than a few logging intervals
// (the instrument was off, or logged elsewhere): a line is not drawn across a gap.
std::vector<std::pair<int, int>> Runs(const std::vector<std::time_t>& times)
{
    // Only forward steps count, so repeated or backward times do not distort the typical interval.
    std::vector<std::time_t> steps;
    steps.reserve(times.size());
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] > times[i - 1]) steps.push_back(times[i] - times[i - 1]);
    std::time_t gap = 0;
    if (!steps.empty()) {
        // Takes the median step, which a few long pauses cannot shift much. This reorders steps,
        // which is not used for anything else afterwards.
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() / 2), steps.end());
        const std::time_t typical = steps[steps.size() / 2];
        // The factor of three rules above a 60 s interval, the added 120 s below it: a 10 s log
        // breaks after 130 s, a 300 s log after 900 s.
        gap = std::max<std::time_t>(3 * typical, typical + 120);
    }
    std::vector<std::pair<int, int>> runs;
    int first = 0;
    // Runs one past the end to close the last run; both indices of a pair are inclusive. Times 0,
    // 60, 120, 1000, 1060 give a gap limit of 180 and the runs 0 to 2 and 3 to 4. With no forward
    // step the limit is 0 and everything is one run.
    for (size_t i = 1; i <= times.size(); ++i)
        if (i == times.size() || (gap > 0 && times[i] - times[i - 1] > gap)) {
            runs.push_back({first, int(i) - 1});
            first = int(i);
        }
    return runs;
}

// Needs at least one time. Each run gets columns in proportion to its duration, so with 400
// columns a run over a quarter of the span gets 100. Rounding up, and the minimum of one for a
// single reading, can bring the total slightly above `columns`.
CSeriesData Reduced(const std::string& name, CRgb colour, const std::vector<float>& values, const std::vector<std::time_t>& times,
                    const std::vector<std::pair<int, int>>& runs, int columns)
{
    CSeriesData s{name, colour, {}};
    const double span = std::max<double>(double(times.back() - times.front()), 1.0);
    std::vector<views::CPlotPoint> points;
    for (const auto& [first, last] : runs) {
        const double share = double(times[size_t(last)] - times[size_t(first)]) / span;
        views::ReduceMinMax(values, first, last, std::max(1, int(std::ceil(columns * share))), points);
        if (points.empty()) continue;
        // A NaN point between two runs breaks the line; none is placed before the first run that
        // has points.
        if (!s.points.empty()) s.points.push_back({double(times[size_t(first)]), std::numeric_limits<double>::quiet_NaN()});
        // The x of a reduced point is an index into the readings, turned back into seconds here.
        for (const views::CPlotPoint& p : points) s.points.push_back({double(times[static_cast<size_t>(p.x)]), p.y});
    }
    return s;
}

std::string RangeText(const char* what, const CExtent& e, const CSensorData& s)
{
    if (e.Empty()) return Format("no %s values logged", what);
    return Format("%s %s to %s %s", what, FormatResolution(e.min, s.resolution).c_str(), FormatResolution(e.max, s.resolution).c_str(),
                  s.units.c_str());
}

} // namespace

std::vector<CTick> TimeTicks(double min, double max, int maxTicks)
{
    static constexpr long kSteps[] = {60,     120,    300,    600,     900,     1800,    3600,     7200,     10800,
                                      21600,  43200,  86400,  172800,  604800,  1209600, 2592000,  7776000, 31536000};
    std::vector<CTick> ticks;
    // Written as a negation so that NaN limits also give no ticks.
    if (!(max > min)) return ticks;
    long step = kSteps[std::size(kSteps) - 1];
    // Takes the smallest step that fits: 8 hours at 7 ticks is too much for 1 hour (8 steps), so
    // it becomes 2 hours (4 steps). If none fits, the longest step stays.
    for (long s : kSteps)
        if ((max - min) / double(s) <= maxTicks) {
            step = s;
            break;
        }
    // Steps below a day start from the local midnight of the first reading, longer ones
    // from local midnights at whole days.
    const auto start = static_cast<std::time_t>(min);
    std::tm tm{};
    localtime_r(&start, &tm);
    const std::time_t midnight = MakeLocalTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    const long unit = std::min(step, 86400L);
    // Rounds up to the first whole step since midnight: with a 2 hour step and a start at 07:20,
    // 26400 / 7200 is 3.67, so the first tick is step 4, at 08:00.
    std::time_t t = midnight + static_cast<std::time_t>(std::ceil((min - double(midnight)) / double(unit))) * unit;
    if (step > 86400) t = midnight + 86400;
    std::string lastDate;
    for (; double(t) <= max && ticks.size() < 64; t += step) {
        if (double(t) < min) continue;
        const std::string date = FormatTime(t, "%Y-%m-%d");
        // lastDate starts empty, so with steps below a day the first tick carries the date, and
        // later ones only when the day changes.
        std::string text = step >= 86400 ? date : (date != lastDate ? date + " " : "") + FormatTime(t, "%H:%M");
        lastDate = date;
        ticks.push_back({double(t), text});
    }
    return ticks;
}

std::vector<CChart> PeriodicCharts(const CSentrova& record, int columns)
{
    std::vector<CChart> charts;
    // Holding the shared pointer keeps the timeline alive for the reference taken from it below.
    const std::shared_ptr<const CTimeline> kept = PeriodicTimelineOf(record);
    const CTimeline& timeline = *kept;
    for (int slot : ReportedSlots(record)) {
        const CSensorData& s = record.sensors[size_t(slot)];
        // Sensors without data or readings are left out, so the result can be shorter than the
        // slot list, or empty.
        if (!s.hasData) continue;
        const CSensorReadings r = ReadingsOf(timeline, size_t(slot));
        if (r.times.empty()) continue;
        const bool oxygen = IsOxygen(s);
        const char* high = oxygen ? "Maximum" : "Peak";
        const char* low = oxygen ? "Minimum" : "Average";

        CChart c;
        c.title = Format("Sensor %d: %s (%s)", slot + 1, s.gasName.c_str(), s.units.c_str());
        const CExtent peak = ExtentOf(r.peak), average = ExtentOf(r.average);
        CExtent all = peak;
        all.Add(average.min);
        all.Add(average.max);
        for (const CAlarmData& a : s.alarms)
            if (a.hasData && a.enable && a.typeCode != 0) {
                c.levels.push_back({a.value, a.typeName + " " + a.valueText, kAlarmColour});
                all.Add(a.value);
            }
        const views::CValueAxis axis = views::MakeValueAxis(all.min, all.max, s.resolution >= 5 ? "%0#.2f" : "%0.f", true, 6);
        c.y.min = axis.min;
        c.y.max = axis.max;
        c.y.title = s.units;
        for (int i = 0; i < axis.TickCount(); ++i) {
            const double v = axis.min + i * axis.step;
            c.y.ticks.push_back({v, views::FormatAxisValue(axis.format, v)});
        }
        c.x.min = double(r.times.front());
        // The axis is at least 60 s wide, so a single reading at 07:00 still gets an axis to 07:01
        // and ticks at both ends.
        c.x.max = double(std::max(r.times.back(), r.times.front() + 60));
        c.x.ticks = TimeTicks(c.x.min, c.x.max);
        // The runs come from the shared times, so both series break at the same gaps.
        const std::vector<std::pair<int, int>> runs = Runs(r.times);
        if (!peak.Empty()) c.series.push_back(Reduced(high, kPeakColour, r.peak, r.times, runs, columns));
        if (!average.Empty()) c.series.push_back(Reduced(low, kAverageColour, r.average, r.times, runs, columns));
        c.summary = Format("%s from %s to %s; %s; %s.", Count(long(r.times.size()), "reading", "readings").c_str(),
                           TimeText(r.times.front()).c_str(), TimeText(r.times.back()).c_str(),
                           RangeText(oxygen ? "maximum" : "peak", peak, s).c_str(),
                           RangeText(oxygen ? "minimum" : "average", average, s).c_str());
        charts.push_back(std::move(c));
    }
    return charts;
}

} // namespace vidi::report
