/*
 * Divides timed readings into stretches that belong together. SegmentsFromSpacing has only the
 * times and infers each segment's interval from the gaps, while CutShifts starts from a log whose
 * segments already carry intervals and divides them where values are missing. In the shifts a
 * reading's time is the end of its interval.
 */
#include "exposure/shifts.h"

#include <map>

namespace vidi::exposure {

std::vector<CExposureSegment> SegmentsFromSpacing(const std::vector<std::time_t>& times, int fallbackInterval)
{
    std::vector<CExposureSegment> segments;
    const std::size_t n = times.size();
    if (n == 0) return segments;
    std::map<std::time_t, std::size_t> counts;
    for (std::size_t i = 1; i < n; ++i)
        if (times[i] > times[i - 1]) ++counts[times[i] - times[i - 1]];
    std::time_t mode = fallbackInterval;
    std::size_t best = 0;
    // The map runs from short to long gaps and only a higher count replaces the best, so a tie
    // goes to the shorter gap. Without a positive gap the fallback stays.
    for (const auto& [gap, count] : counts)
        if (count > best) best = count, mode = gap;
    std::size_t first = 0;
    std::time_t interval = 0; // 0 while the segment holds one reading
    auto close = [&](std::size_t end) {
        segments.push_back({first, end - first, times[first], static_cast<int>(interval > 0 ? interval : mode)});
        first = end;
        interval = 0;
    };
    for (std::size_t i = 1; i < n; ++i) {
        const std::time_t gap = times[i] - times[i - 1];
        if (interval > 0) {
            if (gap != interval) close(i);
            continue;
        }
        const bool continues = i + 1 < n && times[i + 1] - times[i] == gap;
        // A gap sets the interval only if the next gap repeats it or it is the most common one;
        // otherwise the earlier reading stands alone. Times 0, 60, 120, 500, 560 have mode 60: the
        // gap of 380 closes the first three readings, and the final 60 joins the last two.
        if (gap > 0 && (continues || gap == mode)) interval = gap;
        else close(i);
    }
    close(n);
    return segments;
}

std::vector<CShiftSpan> CutShifts(const CExposureLog& log, int gapMinutes)
{
    std::vector<CShiftSpan> shifts;
    const std::time_t gap = static_cast<std::time_t>(gapMinutes) * 60;
    auto valued = [&](std::size_t i) {
        for (const CExposureChannel& c : log.channels)
            if (Present(c.average[i]) || Present(c.peak[i])) return true;
        return false;
    };
    for (const CExposureSegment& segment : log.segments) {
        if (segment.count == 0) continue;
        const std::time_t t = segment.intervalSeconds;
        auto push = [&](std::size_t first, std::size_t last) { // inclusive
            shifts.push_back({first, last - first + 1, segment.intervalSeconds, log.times[first] - t, log.times[last]});
        };
        std::size_t first = segment.first;
        const std::size_t end = segment.first + segment.count;
        if (gap > 0) {
            // Split where the time between the end of the last valued reading and the start
            // of the next valued one is at least the gap; the readings without any value in
            // between belong to neither shift.
            std::size_t lastValued = end; // none yet
            for (std::size_t i = segment.first; i < end; ++i) {
                if (!valued(i)) continue;
                // With 60 s readings and a 10 minute gap, valued readings at 1000 and 1660 split,
                // since 1660 - 60 - 1000 is 600; at 1600 the result is 540 and they stay together.
                if (lastValued != end && log.times[i] - t - log.times[lastValued] >= gap) {
                    push(first, lastValued);
                    first = i;
                }
                // Leaves the readings before the first valued one out of the shift.
                if (lastValued == end) first = i;
                lastValued = i;
            }
            if (lastValued == end) push(segment.first, end - 1); // nothing valued: one empty shift
            else push(first, lastValued);
            continue;
        }
        push(first, end - 1);
    }
    return shifts;
}

} // namespace vidi::exposure
