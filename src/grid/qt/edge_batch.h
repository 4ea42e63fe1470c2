// Cell borders gathered over a whole printed page and drawn together: the edges of
// neighbouring cells that continue one another become one line, and all lines of one pen
// go out in one call. A page of a long datalog then draws a few dozen lines instead of
// thousands of short ones, each with its own pen.
#pragma once

#include "grid/grid.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace vidi::grid {

struct CEdgePens;

class CEdgeBatch {
public:
    // The edges of one cell (as PaintEdges would draw them inside `rect`).
    void Add(const QRectF& rect, const CEdgePens& pens, qreal pixel);
    bool Empty() const { return m_count == 0; }
    // Draws every edge gathered so far and forgets them; returns the lines drawn.
    int Paint(QPainter& painter);

private:
    struct CSegment {
        long long line;   // `at` in steps of the join distance: the line a segment lies on
        qreal at;         // x of a vertical line, y of a horizontal one
        qreal from, to;   // along the line
    };
    // The segments of one pen and direction.
    struct CGroup {
        Pen pen;
        qreal pixel;
        bool vertical;
        std::vector<CSegment> segments;
    };
    void AddLine(Pen pen, qreal pixel, bool vertical, qreal at, qreal from, qreal to);

    std::vector<CGroup> m_groups;
    size_t m_count = 0;
};

} // namespace vidi::grid
