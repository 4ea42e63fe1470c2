// Cell texts shaped once and drawn many times. A long datalog prints the same readings,
// dates and times on page after page; each distinct text is laid out once for the
// printer (per font) and then drawn from its glyphs, placed exactly as
// QPainter::drawText places one line of text in a rectangle.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace vidi::grid {

class CTextCache {
public:
    // Texts are laid out for `device` (the printer), whatever device they are drawn on.
    explicit CTextCache(const QPaintDevice* device = nullptr) : m_device(device) {}
    // Forgets every text; lays out for `device` from now on.
    void Reset(const QPaintDevice* device);

    // As painter.drawText(rect, flags, text) with the font `font` and the painter's pen
    // colour; texts of more than one line are handed to drawText. A text that needs no
    // clip is held back and drawn by Flush together with the others of its font and
    // colour (one text object on paper instead of one per cell). `now`: drawn at once (the
    // caller clips it).
    void Draw(QPainter& painter, const QFont& font, const QRectF& rect, int flags, const QString& text, bool now = false);
    // Draws the texts held back, with the painter's transform and clip of the Draw calls.
    void Flush(QPainter& painter);
    // The advance of `text` in `font` (as QFontMetricsF::horizontalAdvance).
    qreal Width(const QFont& font, const QString& text);

private:
    struct CShaped {
        QList<QGlyphRun> runs; // positioned from the top-left corner of the line
        qreal width = 0;       // natural width
        qreal advance = 0;     // with trailing spaces
        qreal height = 0;      // ascent + descent
    };
    const CShaped& Shape(const QFont& font, const QString& text);

    struct CPending {
        QRawFont font;
        QColor colour;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    void Hold(const QColor& colour, const QPointF& origin, const QList<QGlyphRun>& runs);

    const QPaintDevice* m_device;
    std::vector<CPending> m_pending;
    // By font (a grid uses a handful), then by text.
    std::vector<std::pair<QFont, std::unique_ptr<QHash<QString, CShaped>>>> m_fonts;
    size_t m_count = 0;
};

} // namespace vidi::grid
