// Cell texts shaped once and drawn many times. A long datalog prints the same readings,
// dates and times on page after page; each distinct text is laid out once for the
// printer (per font) and then drawn from its glyphs, placed exactly as
// QPainter::drawText places one line of text in a rectangle.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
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

    // As painter.drawText(rect, flags, text) with the font `font`; texts of more than one
    // line are handed to drawText.
    void Draw(QPainter& painter, const QFont& font, const QRectF& rect, int flags, const QString& text);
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

    const QPaintDevice* m_device;
    // By font (a grid uses a handful), then by text.
    std::vector<std::pair<QFont, std::unique_ptr<QHash<QString, CShaped>>>> m_fonts;
    size_t m_count = 0;
};

} // namespace vidi::grid
