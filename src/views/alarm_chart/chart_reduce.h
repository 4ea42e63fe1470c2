// Drawing a long series at the width of a screen: per pixel column the lowest and the
// highest value of the points that fall in it, in the order they occur, so that no peak
// disappears from the picture however many readings share a column.
#pragma once

#include <vector>

namespace vidi::views {

struct CPlotPoint {
    double x; // point index
    double y;
    bool operator==(const CPlotPoint&) const = default;
};

// The points to draw of values[first..last] (NaN: no value) across `columns` pixel
// columns. Every point when there are no more than two per column; otherwise, per column,
// its minimum and maximum. The ends are clipped to the series.
void ReduceMinMax(const std::vector<float>& values, int first, int last, int columns, std::vector<CPlotPoint>& out);

} // namespace vidi::views
