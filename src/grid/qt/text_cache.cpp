/*
 * Draws one-line texts from glyph runs that are laid out once for a font and text and then reused.
 * Draw either paints at once or holds the glyphs in a list grouped by font and colour, which Flush
 * paints with one call per group. Held positions are in the painter's coordinates, so Flush has to
 * run before the transform changes and before Reset, which drops them undrawn. Held texts come out
 * above anything painted between Draw and Flush.
 */
#include "grid/qt/text_cache.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vidi::grid {
namespace {

// Beyond this many texts the cache starts over (a log of distinct texts stays bounded).
constexpr size_t kMaxTexts = 50000;

// Texts that drawText lays out as they stand, on one line (it changes line breaks,
// carriage returns and tabs, and picks among length variants).
bool OneLine(const QString& text, int flags)
{
    constexpr int kOwnLayout = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextExpandTabs | Qt::TextShowMnemonic |
                               Qt::TextHideMnemonic | Qt::TextJustificationForced | Qt::TextDontClip;
    if (flags & kOwnLayout) return false;
    for (const QChar ch : text)
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QLatin1Char('\t') || ch == QChar::LineSeparator ||
            ch == QChar(0x9c))
            return false;
    return true;
}

} // namespace

// Layouts are measured for one device's resolution, so a change of device throws them away. The
// device is kept as a plain pointer and must outlive the layouts made for it later.
void CTextCache::Reset(const QPaintDevice* device)
{
    m_device = device;
    m_fonts.clear();
    m_pending.clear();
    m_count = 0;
}

void CTextCache::Hold(const QColor& colour, const QPointF& origin, const QList<QGlyphRun>& runs)
{
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        auto it = std::find_if(m_pending.begin(), m_pending.end(),
                               [&](const CPending& p) { return p.colour == colour && p.font == font; });
        if (it == m_pending.end()) {
            m_pending.push_back({font, colour, {}, {}});
            it = m_pending.end() - 1;
        }
        it->glyphs += run.glyphIndexes();
        // Run positions are relative to the text's corner: a glyph at (7, 12) in a text drawn at
        // (100, 50) is stored as (107, 62). Glyphs and positions must stay matched index for
        // index.
        for (const QPointF& at : run.positions()) it->positions.push_back(origin + at);
    }
}

void CTextCache::Flush(QPainter& painter)
{
    if (m_pending.empty()) return;
    const QPen pen = painter.pen();
    for (CPending& p : m_pending) {
        QGlyphRun run;
        run.setRawFont(p.font);
        run.setGlyphIndexes(p.glyphs);
        run.setPositions(p.positions);
        painter.setPen(p.colour);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    m_pending.clear();
    painter.setPen(pen);
}

const CTextCache::CShaped& CTextCache::Shape(const QFont& font, const QString& text)
{
    QHash<QString, CShaped>* texts = nullptr;
    for (auto& [f, t] : m_fonts)
        if (f == font) {
            texts = t.get();
            break;
        }
    if (!texts) {
        m_fonts.emplace_back(font, std::make_unique<QHash<QString, CShaped>>());
        texts = m_fonts.back().second.get();
    }
    auto it = texts->constFind(text);
    if (it != texts->constEnd()) return *it;
    if (m_count >= kMaxTexts) {
        // The hashes are emptied but not removed, so the texts pointer found above stays valid.
        for (auto& entry : m_fonts) entry.second->clear();
        m_count = 0;
    }

    // One line of unlimited width, trailing spaces included, at the top-left corner:
    // what drawText lays out for a single line.
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(m_device));
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    CShaped shaped;
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (line.isValid()) {
        shaped.runs = line.glyphRuns();
        shaped.width = line.naturalTextWidth();
        shaped.advance = line.horizontalAdvance();
        shaped.height = line.ascent() + line.descent();
    }
    ++m_count;
    // The reference points into the hash and may not survive the next Shape call, which can insert
    // or clear.
    return *texts->insert(text, std::move(shaped));
}

qreal CTextCache::Width(const QFont& font, const QString& text) { return Shape(font, text).advance; }

void CTextCache::Draw(QPainter& painter, const QFont& font, const QRectF& rect, int flags, const QString& text, bool now)
{
    // These texts go to drawText and are painted at once, even when `now` is false.
    if (!OneLine(text, flags) || painter.layoutDirection() == Qt::RightToLeft || text.isRightToLeft()) {
        painter.setFont(font);
        painter.drawText(rect, flags, text);
        return;
    }
    const CShaped& shaped = Shape(font, text);
    qreal yoff = 0;
    // A text 14 high in a rectangle 20 high starts 6 down when aligned to the bottom, 3 down when
    // centred and at 0 otherwise.
    if (flags & Qt::AlignBottom) yoff = rect.height() - shaped.height;
    else if (flags & Qt::AlignVCenter) yoff = (rect.height() - shaped.height) / 2;
    qreal boundsX = 0, xoff = 0;
    if (flags & Qt::AlignRight) {
        // boundsX places the occupied width for the clip test, xoff the advance for the glyphs.
        boundsX = rect.width() - shaped.width;
        xoff = rect.width() - shaped.advance;
    } else if (flags & Qt::AlignHCenter) {
        boundsX = (rect.width() - shaped.width) / 2;
        xoff = (rect.width() - shaped.advance) / 2;
    }
    // Clipped to the rectangle only when the text does not fit in it.
    const QRectF bounds(rect.x() + boundsX, rect.y() + yoff, shaped.width, shaped.height);
    const bool clip = !rect.contains(bounds);
    const QPointF origin(rect.x() + xoff, rect.y() + yoff);
    if (!clip && !now) {
        // The colour is taken now, as the pen may change before Flush. A text that needs its own
        // clip cannot join a group and is drawn below.
        Hold(painter.pen().color(), origin, shaped.runs);
        return;
    }
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : shaped.runs) painter.drawGlyphRun(origin, run);
    if (clip) painter.restore();
}

} // namespace vidi::grid
