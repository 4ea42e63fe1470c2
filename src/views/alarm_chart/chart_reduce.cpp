/*
 * Thins a series to at most two points per pixel column while keeping each column's extremes.
 * Short ranges are copied point by point, and points without a value are left out in both cases.
 */
#include "views/alarm_chart/chart_reduce.h"

#include <algorithm>
#include <cmath>

namespace vidi::views {

void ReduceMinMax(const std::vector<float>& values, int first, int last, int columns, std::vector<CPlotPoint>& out)
{
    out.clear();
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(values.size()) - 1);
    if (last < first) return;
    const long long n = static_cast<long long>(last) - first + 1;
    columns = std::max(columns, 1);
    if (n <= 2LL * columns) {
        out.reserve(static_cast<size_t>(n));
        for (int i = first; i <= last; ++i)
            if (!std::isnan(values[static_cast<size_t>(i)])) out.push_back({double(i), values[static_cast<size_t>(i)]});
        return;
    }
    out.reserve(2 * static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        // The 64-bit product keeps n * c from overflowing, and neighbouring columns share a bound,
        // so no point is lost or taken twice: 10 points in 3 columns split at 0, 3, 6 and 10.
        const int from = first + static_cast<int>(n * c / columns);
        const int to = first + static_cast<int>(n * (c + 1) / columns); // exclusive
        int lo = -1, hi = -1;
        for (int i = from; i < to; ++i) {
            const float v = values[static_cast<size_t>(i)];
            if (std::isnan(v)) continue;
            if (lo < 0 || v < values[static_cast<size_t>(lo)]) lo = i;
            if (hi < 0 || v > values[static_cast<size_t>(hi)]) hi = i;
        }
        if (lo < 0) continue;
        // Lowest and highest go out in index order, so x never runs backwards; a single or
        // constant value gives one point.
        const int a = std::min(lo, hi), b = std::max(lo, hi);
        out.push_back({double(a), values[static_cast<size_t>(a)]});
        if (b != a) out.push_back({double(b), values[static_cast<size_t>(b)]});
    }
}

} // namespace vidi::views
