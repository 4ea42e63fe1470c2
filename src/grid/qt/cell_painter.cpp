/*
 * Draws one grid cell or covered range at a time. LayoutSpill has to run before PaintCell: it
 * widens the text rectangle or fills the cell's spill fields, and PaintCell then paints the fill,
 * the content by control type, the selection tint and last the edges, straight to the painter or
 * into a batch. With a widget the boxes, buttons and arrows come from its style; without one,
 * boxes and buttons are drawn by hand. Grid rows and columns count from 1.
 */
#include "grid/qt/cell_painter.h"

#include "grid/qt/edge_batch.h"
#include "grid/qt/grid_model.h"
#include "grid/qt/text_cache.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPixmap>
#include <QPixmapCache>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

// Resources of a static library are registered by hand, once.
static void InitGridImages() { Q_INIT_RESOURCE(grid_images); }

namespace vidi::grid {
namespace {

// The most columns a text may run over beyond its own. SpillEnd and SpillSource have to share this
// limit, or an empty cell could miss a text that reaches it.
constexpr int kMaxSpill = 10;

bool IsTextControl(Control c) { return c == Control::StaticText || c == Control::Edit || c == Control::NumericEdit; }

// Compares the enumerators' numeric values, so the order in which Pen lists them decides which pen
// wins where two cells meet.
Pen Stronger(Pen a, Pen b) { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

// One line break in the text turns on word wrapping for all of it, so its long lines may break at
// spaces too.
int TextFlags(const CCellStyle& s, const QString& text)
{
    int flags = static_cast<int>(AlignmentOf(s));
    flags |= text.contains(QLatin1Char('\n')) ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}

void PaintText(QPainter& painter, const CCellPaint& cell, const CCellStyle& s, const QString& text, const QFont& font,
               const QRectF& textRect, const QRectF& clip, bool spilled)
{
    const qreal margin = cell.margin;
    if (text.isEmpty()) return;
    // Text that stays inside its cell is clipped by drawText itself (only when it does
    // not fit); a clip of our own, which costs on every printed page, only for text
    // laid out wider than the cell.
    const bool ownClip = textRect != clip;
    if (ownClip) {
        // Intersecting keeps a clip already set on the painter in force; restore at the end takes
        // only this one off again.
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
    }
    // A disabled control greys out; a static label keeps its colour.
    const bool grey = !s.enabled && s.control != Control::StaticText;
    painter.setPen(grey ? QColor(128, 128, 128) : ToQColor(s.textColour));
    int flags = TextFlags(s, text);
    // A right-aligned text would otherwise sit at the far end of the widened rectangle, away from
    // its own cell. The vertical alignment bits stay.
    if (spilled) flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft; // runs on to the right
    const QRectF area = textRect.adjusted(margin, 0, -margin, 0);
    if (cell.texts) {
        cell.texts->Draw(painter, font, area, flags, text, ownClip);
    } else {
        painter.setFont(font);
        painter.drawText(area, flags, text);
    }
    if (ownClip) painter.restore();
}

void PaintCheckBox(QPainter& painter, const CCellPaint& cell, const CCellStyle& s, bool checked)
{
    const QRectF box = CheckBoxRect(s, cell.rect, cell.pixel);
    if (cell.widget) {
        QStyleOptionButton opt;
        opt.rect = box.toAlignedRect();
        opt.state = (checked ? QStyle::State_On : QStyle::State_Off) | (s.enabled ? QStyle::State_Enabled : QStyle::State_None);
        cell.widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &painter, cell.widget);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, cell.pixel));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    if (checked) {
        QPainterPath tick;
        // The three points are fractions of the box: in a box 10 wide and high the tick runs from
        // (2, 5) down to (4.2, 7.5) and up to (8, 2.5).
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.5);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.75);
        tick.lineTo(box.left() + box.width() * 0.8, box.top() + box.height() * 0.25);
        painter.setPen(QPen(Qt::black, cell.pixel * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.restore();
}

void PaintButton(QPainter& painter, const CCellPaint& cell, const CCellStyle& s, const QString& caption)
{
    // One pixel in on each side leaves room for the cell's edges, which PaintCell draws later
    // inside the same rectangle.
    const QRectF frame = cell.rect.adjusted(cell.pixel, cell.pixel, -cell.pixel, -cell.pixel);
    if (cell.widget) {
        QStyleOptionButton opt;
        opt.initFrom(cell.widget);
        opt.rect = frame.toAlignedRect();
        opt.text = caption;
        opt.fontMetrics = QFontMetrics(cell.font);
        opt.state = QStyle::State_Raised | (s.enabled ? QStyle::State_Enabled : QStyle::State_None);
        if (cell.pressed) opt.state = (opt.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
        painter.save();
        painter.setFont(cell.font);
        cell.widget->style()->drawControl(QStyle::CE_PushButton, &opt, &painter, cell.widget);
        painter.restore();
        return;
    }
    painter.save();
    painter.setPen(QPen(QColor(90, 90, 90), cell.pixel));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRect(frame);
    painter.setFont(cell.font);
    painter.setPen(Qt::black);
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, caption);
    painter.restore();
}

void PaintComboArrow(QPainter& painter, const CCellPaint& cell, const CCellStyle& s)
{
    // At most 12 pixels, less in a low row: a height of 10 with `pixel` 1 gives a side of 8, which
    // keeps the arrow clear of the top and bottom edges.
    const qreal side = std::min(cell.rect.height() - 2 * cell.pixel, 12 * cell.pixel);
    const QRectF arrow(cell.rect.right() - side - 2 * cell.pixel, cell.rect.center().y() - side / 2, side, side);
    if (cell.widget) {
        QStyleOption opt;
        opt.initFrom(cell.widget);
        opt.rect = arrow.toAlignedRect();
        opt.state = s.enabled ? QStyle::State_Enabled : QStyle::State_None;
        cell.widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &painter, cell.widget);
    }
}

void PaintBitmap(QPainter& painter, const CCellPaint& cell, const CCellStyle& s, const std::string& value)
{
    const QString name = BitmapName(value);
    QImage image;
    // cell.images may be null or point to an empty function, hence both tests. A provider that is
    // set decides alone: DefaultImage is not asked when it returns a null image.
    if (!name.isEmpty()) image = cell.images && *cell.images ? (*cell.images)(name) : DefaultImage(name);
    if (image.isNull()) return;
    const QRectF area = cell.rect.adjusted(cell.pixel * 2, cell.pixel * 2, -cell.pixel * 2, -cell.pixel * 2);
    // The picture fills the area as far as its proportions allow: 200 by 100 in an area of 100 by
    // 80 becomes 100 by 50. A small picture is enlarged the same way.
    QSizeF size = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const Qt::Alignment align = AlignmentOf(s);
    qreal x = area.left(), y = area.top();
    // Left and top alignment need no shift. With 30 units of height to spare, centring moves the
    // picture down by 15 and bottom alignment by 30.
    if (align & Qt::AlignHCenter) x += (area.width() - size.width()) / 2;
    if (align & Qt::AlignRight) x += area.width() - size.width();
    if (align & Qt::AlignVCenter) y += (area.height() - size.height()) / 2;
    if (align & Qt::AlignBottom) y += area.height() - size.height();
    if (cell.widget) {
        // On screen the picture is scaled once per size, not on every paint.
        const qreal ratio = cell.widget->devicePixelRatioF();
        // Counted in device pixels: a size of 100 by 50 at a ratio of 2 is scaled to 200 by 100.
        const QSize pixels = (size * ratio).toSize();
        // QPixmapCache serves the whole application, so the key starts with a prefix of our own.
        // cacheKey is the same for copies of one QImage and differs for another image, so a new
        // picture under an old name does not find the old pixmap.
        const QString key = QStringLiteral("vidi-grid-%1-%2x%3-%4")
                                .arg(name)
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(image.cacheKey());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap::fromImage(image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
            QPixmapCache::insert(key, pixmap);
        }
        painter.drawPixmap(QPointF(x, y), pixmap);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(x, y), size), image);
    painter.restore();
}

} // namespace

QImage DefaultImage(const QString& name)
{
    // The static's initialiser registers the resources once, before the first lookup; the
    // ":/vidi/grid" paths depend on it.
    static const bool registered = (InitGridImages(), true);
    (void)registered;
    static QHash<QString, QImage> loaded; // decoded once (the GUI thread draws)
    auto it = loaded.find(name);
    // A name without a picture is stored as a null image, so a failed load is not tried again.
    if (it == loaded.end()) it = loaded.insert(name, QImage(QStringLiteral(":/vidi/grid/%1.png").arg(name)));
    return *it;
}

QString BitmapName(const std::string& value)
{
    static constexpr std::string_view kOpen = "#BMP(\"", kClose = "\")";
    // The size test comes first so that neither the compare position nor the length below can wrap
    // under zero. The opening takes 6 characters and the closing 2: #BMP("A") has 9 and gives A,
    // while #BMP("") has 8 and counts as no name.
    if (value.size() <= kOpen.size() + kClose.size() || value.compare(0, kOpen.size(), kOpen) != 0 ||
        value.compare(value.size() - kClose.size(), kClose.size(), kClose) != 0)
        return {};
    return QString::fromStdString(value.substr(kOpen.size(), value.size() - kOpen.size() - kClose.size()));
}

CEdgePens EdgePens(const CGrid& grid, const CRange& range, bool firstRow)
{
    // A covered range takes the strongest pen along each of its sides, its own cells'
    // and its neighbours' on the far side alike.
    CEdgePens pens;
    // If (2, 3) has no right border and (2, 4) a dotted left one, the right pen of (2, 3) is
    // dotted. The column test keeps the look at the neighbour inside the grid.
    for (int r = range.top; r <= range.bottom; ++r) {
        pens.right = Stronger(pens.right, grid.Style(r, range.right).Border(Side::Right));
        if (range.right < grid.ColCount())
            pens.right = Stronger(pens.right, grid.Style(r, range.right + 1).Border(Side::Left));
        // In other columns the cell to the left has already taken this border into its own right
        // pen.
        if (range.left == 1) pens.left = Stronger(pens.left, grid.Style(r, 1).Border(Side::Left));
    }
    for (int c = range.left; c <= range.right; ++c) {
        pens.bottom = Stronger(pens.bottom, grid.Style(range.bottom, c).Border(Side::Bottom));
        if (range.bottom < grid.RowCount())
            pens.bottom = Stronger(pens.bottom, grid.Style(range.bottom + 1, c).Border(Side::Top));
        // On a later printed page the row above is not there to draw the shared line, so its
        // bottom border is picked up here. Row 1 has no row above to ask.
        if (firstRow) {
            pens.top = Stronger(pens.top, grid.Style(range.top, c).Border(Side::Top));
            if (range.top > 1) pens.top = Stronger(pens.top, grid.Style(range.top - 1, c).Border(Side::Bottom));
        }
    }
    return pens;
}

// Pen::None would come out as a solid line, so callers drop it first. CEdgeBatch uses this pen as
// well, which keeps batched and direct edges alike.
QPen EdgeLinePen(Pen pen, qreal pixel)
{
    QPen p(Qt::black, pixel, Qt::SolidLine, Qt::FlatCap);
    // Dash lengths count in pen widths, so dots and gaps are one `pixel` long at any scale. The
    // flat caps keep the dots from growing into the gaps.
    if (pen == Pen::Dotted) p.setDashPattern({1, 1});
    return p;
}

void PaintEdges(QPainter& painter, const QRectF& rect, const CEdgePens& pens, qreal pixel)
{
    // A line is centred on its coordinates, so half a width inwards puts it wholly inside: with
    // the left side at 10 and `pixel` 1, l is 10.5 and the line covers 10 to 11.
    const qreal h = pixel / 2;
    const qreal l = rect.left() + h, r = rect.right() - h, t = rect.top() + h, b = rect.bottom() - h;
    auto line = [&](Pen pen, QPointF a, QPointF z) {
        if (pen == Pen::None) return;
        painter.setPen(EdgeLinePen(pen, pixel));
        painter.drawLine(a, z);
    };
    if (pens.left == Pen::None && pens.top == Pen::None && pens.right == Pen::None && pens.bottom == Pen::None) return;
    // Smoothing would blur a thin line that falls between device pixels. The hint is switched back
    // on only if it was on before.
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    if (smooth) painter.setRenderHint(QPainter::Antialiasing, false);
    line(pens.left, {l, rect.top()}, {l, rect.bottom()});
    line(pens.top, {rect.left(), t}, {rect.right(), t});
    line(pens.right, {r, rect.top()}, {r, rect.bottom()});
    line(pens.bottom, {rect.left(), b}, {rect.right(), b});
    if (smooth) painter.setRenderHint(QPainter::Antialiasing, true);
}

// A right-aligned text may spill too and is then laid out from the left. Centred texts, texts of
// several lines and covered cells stay within their bounds.
bool CanSpill(const CGrid& grid, int r, int c)
{
    const CCellStyle& s = grid.Style(r, c);
    return IsTextControl(s.control) && s.hAlign != HAlign::Centre && !grid.CoveringRange(r, c) &&
           grid.Value(r, c).find('\n') == std::string::npos;
}

namespace {
// Callers ask for the column after the last one too, so the column test has to come before the
// grid is read. An empty cell of another control type, such as a check box, is not free, as it
// draws content of its own.
bool FreeForSpill(const CGrid& grid, int r, int c)
{
    return c <= grid.ColCount() && grid.Value(r, c).empty() && IsTextControl(grid.Style(r, c).control) &&
           !grid.CoveringRange(r, c);
}
} // namespace

int SpillEnd(const CGrid& grid, int r, int c, qreal textWidth, const std::function<qreal(int)>& colWidth)
{
    qreal width = colWidth(c);
    if (textWidth <= width || !CanSpill(grid, r, c)) return c;
    // With columns 50 wide, a text of 120 in column 2 grows to 100 and then 150 and ends at column
    // 4. If column 4 holds a value, it ends at 3 and the rest is cut off.
    int end = c;
    while (width < textWidth && end - c < kMaxSpill && FreeForSpill(grid, r, end + 1)) width += colWidth(++end);
    return end;
}

// Walks left to the nearest cell with a value, and that cell alone decides. An empty cell that is
// not free ends the search, since no text can pass it. The result is only a candidate: whether its
// text is wide enough is for SpillEnd to tell.
int SpillSource(const CGrid& grid, int r, int c)
{
    if (!FreeForSpill(grid, r, c)) return 0;
    for (int k = c - 1; k >= 1 && c - k <= kMaxSpill; --k) {
        if (!grid.Value(r, k).empty()) return CanSpill(grid, r, k) ? k : 0;
        if (!FreeForSpill(grid, r, k)) return 0;
    }
    return 0;
}

void LayoutSpill(CCellPaint& cell, QRectF& textRect, const QPaintDevice* device, const std::function<qreal(int)>& colWidth,
                 const std::function<QFont(int)>& fontOf)
{
    const CGrid& grid = *cell.grid;
    const int r = cell.range.top, c = cell.range.left;
    // PaintText insets the text by the margin on both sides, so both count towards the width;
    // without them a text that barely fits would lose its end.
    auto need = [&](int col, const QFont& font) {
        const QString text = QString::fromStdString(grid.Value(r, col));
        const qreal width = cell.texts ? cell.texts->Width(font, text) : QFontMetricsF(font, device).horizontalAdvance(text);
        return width + 2 * cell.margin;
    };
    if (!grid.Value(r, c).empty()) {
        // A covered range of several cells keeps its text to itself.
        if (cell.range.left != cell.range.right || cell.range.top != cell.range.bottom) return;
        // Measured only when there is somewhere to run to.
        if (!CanSpill(grid, r, c) || !FreeForSpill(grid, r, c + 1)) return;
        const int end = SpillEnd(grid, r, c, need(c, cell.font), colWidth);
        for (int k = c + 1; k <= end; ++k) textRect.setRight(textRect.right() + colWidth(k));
        return;
    }
    const int source = SpillSource(grid, r, c);
    if (!source) return;
    const QFont font = fontOf(source);
    const int end = SpillEnd(grid, r, source, need(source, font), colWidth);
    // The source's text ends before this column, so the spill fields stay unset.
    if (end < c) return;
    // Rebuilds the rectangle in which the source cell lays out its text, so the pieces line up.
    // For source 2, this cell 4 and end 5, with columns 50 wide and this cell starting at 150, it
    // runs from 50 to 250.
    qreal left = cell.rect.left();
    for (int k = source; k < c; ++k) left -= colWidth(k);
    qreal right = cell.rect.left();
    for (int k = c; k <= end; ++k) right += colWidth(k);
    cell.spillSource = source;
    cell.spillFont = font;
    cell.spillRect = QRectF(QPointF(left, cell.rect.top()), QPointF(right, cell.rect.bottom()));
}

QRectF CheckBoxRect(const CCellStyle& style, const QRectF& rect, qreal pixel)
{
    // With `pixel` 1 a row 20 high gives a box of 13, a row 14 high one of 10, which leaves 2
    // pixels above and below.
    const qreal side = std::min(rect.height() - 4 * pixel, 13 * pixel);
    qreal x = rect.left() + 3 * pixel;
    if (style.hAlign == HAlign::Centre) x = rect.center().x() - side / 2;
    if (style.hAlign == HAlign::Right) x = rect.right() - side - 3 * pixel;
    return QRectF(x, rect.center().y() - side / 2, side, side);
}

void PaintCell(QPainter& painter, const CCellPaint& cell, const QRectF& textRect, bool firstRow)
{
    const CGrid& grid = *cell.grid;
    // A covered range shows the value and style of its top left cell.
    const int r = cell.range.top, c = cell.range.left;
    const CCell& data = grid.Cell(r, c);
    const CCellStyle& s = grid.Styles().Get(data.style);
    const std::string& value = grid.Text(data.text);

    // On paper a white cell is the paper itself.
    if (cell.widget || !(s.fill == CColour{255, 255, 255})) painter.fillRect(cell.rect, ToQColor(s.fill));
    switch (s.control) {
    case Control::Bitmap: PaintBitmap(painter, cell, s, value); break;
    // Any value other than exactly "1", the empty one included, shows an unticked box.
    case Control::CheckBox: PaintCheckBox(painter, cell, s, value == "1"); break;
    case Control::PushButton: PaintButton(painter, cell, s, QString::fromStdString(value)); break;
    case Control::ColourSwatch: {
        const QRectF swatch = cell.rect.adjusted(3 * cell.pixel, 3 * cell.pixel, -3 * cell.pixel, -3 * cell.pixel);
        painter.fillRect(swatch, ToQColor(s.fill));
        painter.save();
        painter.setPen(QPen(Qt::black, cell.pixel));
        painter.drawRect(swatch);
        painter.restore();
        break;
    }
    case Control::Combo: {
        QRectF text = cell.rect;
        if (cell.widget && s.enabled && !s.readOnly) {
            PaintComboArrow(painter, cell, s);
            // Makes room for the arrow's 12 pixels and the 2 to its right. Where no arrow is drawn
            // the text keeps the full width.
            text.setRight(text.right() - std::min(cell.rect.height(), 14.0 * cell.pixel));
        }
        PaintText(painter, cell, s, CGridModel::DisplayText(s, value), cell.font, text, text, false);
        break;
    }
    default:
        if (!value.empty()) {
            // The half unit allows for rounding in the summed column widths.
            const bool spilled = textRect.width() > cell.rect.width() + 0.5;
            // Without spillWhole the clip is this cell only, and the empty cells to the right
            // paint the other pieces over their own fill. With it the clip is the whole text
            // rectangle.
            PaintText(painter, cell, s, QString::fromStdString(value), cell.font, textRect,
                      spilled && cell.spillWhole ? textRect : cell.rect, spilled);
        } else if (cell.spillSource > 0 && !cell.spillWhole) {
            // Uses the style, font and full rectangle of the source cell but clips to this one, so
            // that the pieces join into one text.
            PaintText(painter, cell, grid.Style(r, cell.spillSource), QString::fromStdString(grid.Value(r, cell.spillSource)),
                      cell.spillFont, cell.spillRect, cell.rect, true);
        }
        break;
    }
    // The low alpha lets the content show through. The edges follow last, so neither the tint nor
    // the fill covers them.
    if (cell.selected) painter.fillRect(cell.rect, QColor(51, 153, 255, 60));
    if (cell.edges) cell.edges->Add(cell.rect, EdgePens(grid, cell.range, firstRow), cell.pixel);
    else PaintEdges(painter, cell.rect, EdgePens(grid, cell.range, firstRow), cell.pixel);
}

} // namespace vidi::grid
