#include "grid/qt/edge_batch.h"

#include "grid/qt/cell_painter.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vidi::grid {
namespace {

// Ends closer than this (in the painter's units) meet: row tops summed in a different
// order differ in their last bits only.
constexpr qreal kJoin = 0.01;

} // namespace

void CEdgeBatch::AddLine(Pen pen, qreal pixel, bool vertical, qreal at, qreal from, qreal to)
{
    if (pen == Pen::None) return;
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [&](const CGroup& g) { return g.pen == pen && g.pixel == pixel && g.vertical == vertical; });
    if (group == m_groups.end()) {
        m_groups.push_back({pen, pixel, vertical, {}});
        group = m_groups.end() - 1;
    }
    group->segments.push_back({std::llround(at / kJoin), at, std::min(from, to), std::max(from, to)});
    ++m_count;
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
    if (m_count == 0) return 0;
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    if (smooth) painter.setRenderHint(QPainter::Antialiasing, false);
    int drawn = 0;
    std::vector<QLineF> lines;
    for (CGroup& group : m_groups) {
        if (group.segments.empty()) continue;
        auto& segments = group.segments;
        std::sort(segments.begin(), segments.end(), [](const CSegment& a, const CSegment& b) {
            return a.line != b.line ? a.line < b.line : a.from < b.from;
        });
        auto toLine = [&](const CSegment& s) {
            return group.vertical ? QLineF(s.at, s.from, s.at, s.to) : QLineF(s.from, s.at, s.to, s.at);
        };
        lines.clear();
        CSegment run = segments.front();
        for (size_t i = 1; i < segments.size(); ++i) {
            const CSegment& s = segments[i];
            if (std::abs(s.at - run.at) <= kJoin && s.from <= run.to + kJoin) {
                run.to = std::max(run.to, s.to); // continues the line (or lies on it)
                continue;
            }
            lines.push_back(toLine(run));
            run = s;
        }
        lines.push_back(toLine(run));
        painter.setPen(EdgeLinePen(group.pen, group.pixel));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        drawn += static_cast<int>(lines.size());
        segments.clear(); // the group and its room stay for the next page
    }
    if (smooth) painter.setRenderHint(QPainter::Antialiasing, true);
    m_count = 0;
    return drawn;
}

} // namespace vidi::grid
