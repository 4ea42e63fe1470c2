#include "grid/qt/edge_batch.h"

#include "grid/qt/cell_painter.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vidi::grid {
namespace {

// Ends closer than this (in the painter's units) meet: row tops summed in a different
// order differ in their last bits only.
constexpr qreal kJoin = 0.01;

} // namespace

void CEdgeBatch::AddLine(Pen pen, qreal pixel, bool vertical, qreal at, qreal from, qreal to)
{
    if (pen == Pen::None) return;
    m_segments.push_back({pen, pixel, vertical, at, std::min(from, to), std::max(from, to)});
}

void CEdgeBatch::Add(const QRectF& rect, const CEdgePens& pens, qreal pixel)
{
    // The same lines PaintEdges draws: each inside the rectangle, half a line in.
    const qreal h = pixel / 2;
    AddLine(pens.left, pixel, true, rect.left() + h, rect.top(), rect.bottom());
    AddLine(pens.top, pixel, false, rect.top() + h, rect.left(), rect.right());
    AddLine(pens.right, pixel, true, rect.right() - h, rect.top(), rect.bottom());
    AddLine(pens.bottom, pixel, false, rect.bottom() - h, rect.left(), rect.right());
}

int CEdgeBatch::Paint(QPainter& painter)
{
    if (m_segments.empty()) return 0;
    auto key = [](const CSegment& s) {
        return std::make_tuple(static_cast<int>(s.pen), s.pixel, s.vertical, std::llround(s.at / kJoin), s.from);
    };
    std::sort(m_segments.begin(), m_segments.end(), [&](const CSegment& a, const CSegment& b) { return key(a) < key(b); });

    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    if (smooth) painter.setRenderHint(QPainter::Antialiasing, false);
    std::vector<QLineF> lines;
    int drawn = 0;
    auto flush = [&](const CSegment& group) {
        if (lines.empty()) return;
        painter.setPen(EdgeLinePen(group.pen, group.pixel));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        drawn += static_cast<int>(lines.size());
        lines.clear();
    };
    auto toLine = [](const CSegment& s) {
        return s.vertical ? QLineF(s.at, s.from, s.at, s.to) : QLineF(s.from, s.at, s.to, s.at);
    };
    CSegment run = m_segments.front();
    for (size_t i = 1; i < m_segments.size(); ++i) {
        const CSegment& s = m_segments[i];
        const bool samePen = s.pen == run.pen && s.pixel == run.pixel;
        if (samePen && s.vertical == run.vertical && std::abs(s.at - run.at) <= kJoin && s.from <= run.to + kJoin) {
            run.to = std::max(run.to, s.to); // continues the line (or lies on it)
            continue;
        }
        lines.push_back(toLine(run));
        if (!samePen) flush(run);
        run = s;
    }
    lines.push_back(toLine(run));
    flush(run);
    if (smooth) painter.setRenderHint(QPainter::Antialiasing, true);
    m_segments.clear();
    return drawn;
}

} // namespace vidi::grid
