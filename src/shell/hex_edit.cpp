/*
 * Puts a hexadecimal editor on screen around a model that holds the bytes, caret, selection and
 * top line. Mouse, key and clipboard handlers translate Qt's input into cells, keys or bytes, pass
 * them to the model and finish in Changed(), which brings the scroll bars into line and repaints.
 * Painting reads everything back from the model, apart from the horizontal scroll position, which
 * lives only in its scroll bar. Painting and hit testing share one grid of fixed character cells,
 * so a change to the cell size or the left margin must be made in both.
 */
#include "shell/hex_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace vidi::shell {

namespace {

// Keys the model handles, one row per key.
struct CKeyRow {
    int qtKey;
    CHexEditModel::Key key;
};
// Qt reports Shift+Tab as Key_Backtab, so both keys map to Tab and the shift flag passed along
// tells them apart.
constexpr CKeyRow kKeys[] = {
    {Qt::Key_Left, CHexEditModel::Key::Left},         {Qt::Key_Right, CHexEditModel::Key::Right},
    {Qt::Key_Up, CHexEditModel::Key::Up},             {Qt::Key_Down, CHexEditModel::Key::Down},
    {Qt::Key_PageUp, CHexEditModel::Key::PageUp},     {Qt::Key_PageDown, CHexEditModel::Key::PageDown},
    {Qt::Key_Home, CHexEditModel::Key::Home},         {Qt::Key_End, CHexEditModel::Key::End},
    {Qt::Key_Tab, CHexEditModel::Key::Tab},           {Qt::Key_Backtab, CHexEditModel::Key::Tab},
    {Qt::Key_Insert, CHexEditModel::Key::Insert},     {Qt::Key_Delete, CHexEditModel::Key::Delete},
    {Qt::Key_Backspace, CHexEditModel::Key::Backspace},
};

QFont HexFont()
{
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // QFontInfo describes the font actually matched, which may be proportional when Courier New is
    // absent. The cell grid needs one width for all characters, hence the system's fixed font as a
    // substitute.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Set last so that it applies to whichever font was chosen.
    font.setPixelSize(12);
    return font;
}

} // namespace

CHexEdit::CHexEdit(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName("hexEdit");
    setFont(HexFont());
    const QFontMetrics metrics(font());
    // Both sizes are kept at 1 or more because CellAt and SyncScrollBars divide by them.
    m_charWidth = std::max(1, metrics.horizontalAdvance('0'));
    m_lineHeight = std::max(1, metrics.height());
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent covers the whole viewport, so a background fill before it would be wasted.
    viewport()->setAutoFillBackground(false);
}

QSize CHexEdit::sizeHint() const
{
    return {m_charWidth * (m_model.LineWidth() + 2) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
            m_lineHeight * 12 + 2 * frameWidth()};
}

void CHexEdit::SetData(const uint8_t* data, size_t length)
{
    m_model.SetData(data, length);
    Changed();
}

void CHexEdit::Changed()
{
    SyncScrollBars();
    viewport()->update();
}

void CHexEdit::SyncScrollBars()
{
    // Setting ranges and values can call scrollContentsBy, which would write a half-updated scroll
    // position back to the model; the flag makes it return at once.
    m_syncing = true;
    // Counts whole lines only, and at least one: a viewport 200 pixels high with 14-pixel lines
    // has 14.
    m_model.SetVisibleLines(std::max(1, viewport()->height() / m_lineHeight));
    QScrollBar* v = verticalScrollBar();
    // Ends where the last page fills the view: 100 lines with 14 visible scroll from 0 to 86. The
    // range goes before the value, since a scroll bar clamps its value to the current range.
    v->setRange(0, std::max(0, m_model.LineCount() - m_model.VisibleLines()));
    v->setPageStep(m_model.VisibleLines());
    v->setValue(m_model.TopLine());
    QScrollBar* h = horizontalScrollBar();
    // The extra cell makes room for the half-cell margin at the left of the text.
    h->setRange(0, std::max(0, (m_model.LineWidth() + 1) * m_charWidth - viewport()->width()));
    h->setPageStep(viewport()->width());
    m_syncing = false;
}

void CHexEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    SyncScrollBars();
}

void CHexEdit::scrollContentsBy(int, int)
{
    if (m_syncing || m_model.Empty()) return;
    // Only the vertical position belongs to the model. A horizontal scroll needs just the repaint,
    // as paintEvent and CellAt read that bar directly.
    m_model.ScrollToLine(verticalScrollBar()->value());
    viewport()->update();
}

QPoint CHexEdit::CellAt(const QPoint& pixel) const
{
    // With 8-pixel cells and no scrolling, pixel 20 becomes 16 and so column 2.
    const int x = pixel.x() + horizontalScrollBar()->value() - m_charWidth / 2; // text starts half a cell in
    const int column = x < 0 ? 0 : x / m_charWidth;
    // Above the viewport the row is -1, so that a drag can point at the line before the first
    // visible one.
    const int row = pixel.y() < 0 ? -1 : pixel.y() / m_lineHeight;
    return {column, row};
}

void CHexEdit::paintEvent(QPaintEvent*)
{
    // Drawn into a pixmap first and copied in one go.
    QPixmap canvas(viewport()->size() * devicePixelRatioF());
    // The pixmap is sized in device pixels; with the ratio set before painting starts, all drawing
    // below can use logical coordinates.
    canvas.setDevicePixelRatio(devicePixelRatioF());
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setFont(font());
        const int xOffset = m_charWidth / 2 - horizontalScrollBar()->value();
        const int ascent = QFontMetrics(font()).ascent();
        const QPalette& pal = palette();
        const int first = m_model.TopLine();
        // One line more than the whole ones, for the line cut off at the bottom edge.
        const int last = std::min(m_model.LineCount(), first + m_model.VisibleLines() + 1);
        for (int line = first; line < last; ++line) {
            const int y = (line - first) * m_lineHeight;
            const std::string text = m_model.LineText(line);
            p.setPen(pal.color(QPalette::WindowText));
            // Cell by cell, so that every column sits on the grid the mouse and caret use.
            auto drawCells = [&](int column, int width) {
                // The text may end before the requested width does, so the loop stops at whichever
                // comes first.
                for (int c = column; c < column + width && c < int(text.size()); ++c)
                    if (text[size_t(c)] != ' ') p.drawText(xOffset + c * m_charWidth, y + ascent, QString(QChar::fromLatin1(text[size_t(c)])));
            };
            drawCells(0, int(text.size()));
            // Selected bytes again, in the highlight colours, in the hex and character columns.
            for (int i = 0; i < CHexEditModel::kBytesPerLine; ++i) {
                const int offset = line * CHexEditModel::kBytesPerLine + i;
                // The last line may hold fewer bytes than the others; offsets past the data are
                // skipped.
                if (offset >= m_model.Length() || !m_model.IsSelected(offset)) continue;
                auto mark = [&](int column, int width) {
                    const QRect cell(xOffset + column * m_charWidth, y, width * m_charWidth, m_lineHeight);
                    p.fillRect(cell, pal.color(QPalette::Highlight));
                    p.setPen(pal.color(QPalette::HighlightedText));
                    drawCells(column, width);
                    p.setPen(pal.color(QPalette::WindowText));
                };
                // A byte takes two digits and a gap. The gap is highlighted only if the next byte
                // on the same line is selected too, so three selected bytes at the start of a line
                // mark 3, 3 and 2 cells: one unbroken bar with no tail.
                const bool extend = m_model.IsSelected(offset + 1) && i + 1 < CHexEditModel::kBytesPerLine;
                if (m_model.showHex) mark(m_model.HexColumn() + 3 * i, extend ? 3 : 2);
                if (m_model.showChars) mark(m_model.CharColumn() + i, 1);
            }
        }
        if (hasFocus() && !m_model.Empty()) {
            const CHexEditModel::CCell caret = m_model.CaretCell();
            // The caret's row counts from the top visible line and may lie outside the view after
            // scrolling.
            if (caret.row >= 0 && caret.row < m_model.VisibleLines() + 1) {
                const QRect box(xOffset + caret.column * m_charWidth, caret.row * m_lineHeight,
                                caret.width * m_charWidth, m_lineHeight);
                // XOR with white inverts the pixels beneath, so the caret shows on plain and
                // highlighted cells alike.
                p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                p.fillRect(box, Qt::white);
            }
        }
    }
    QPainter(viewport()).drawPixmap(0, 0, canvas);
}

void CHexEdit::mousePressEvent(QMouseEvent* event)
{
    if (m_model.Empty() || event->button() != Qt::LeftButton) return;
    const QPoint cell = CellAt(event->position().toPoint());
    // A press has to land on a visible row, so the -1 that CellAt can return is raised to 0;
    // mouseMoveEvent passes it on.
    m_model.Click(cell.x(), std::max(0, cell.y()), event->modifiers() & Qt::ShiftModifier);
    m_dragging = true;
    Changed();
}

void CHexEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || m_model.Empty()) return;
    const QPoint pos = event->position().toPoint();
    QPoint cell = CellAt(pos);
    // The pointer can be far below the viewport during a drag. The row is held to one past the
    // whole lines, so rows passed to Drag run from -1 to VisibleLines().
    if (pos.y() >= viewport()->height()) cell.setY(m_model.VisibleLines());
    m_model.Drag(cell.x(), cell.y());
    Changed();
}

void CHexEdit::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

void CHexEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_model.Empty()) return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_C: copy(); return;
        case Qt::Key_X: cut(); return;
        case Qt::Key_V: paste(); return;
        // undo() does nothing, so the key is simply consumed.
        case Qt::Key_Z: return;
        case Qt::Key_A: selectAll(); return;
        default: break;
        }
    }
    // Other Ctrl combinations also get here, so Ctrl+Home reaches the model as Home with the ctrl
    // flag set.
    for (const CKeyRow& row : kKeys) {
        if (row.qtKey == event->key()) {
            m_model.KeyDown(row.key, shift, ctrl);
            Changed();
            return;
        }
    }
    const QString text = event->text();
    // Takes a single ASCII character typed without Ctrl. Char() reports whether the model accepted
    // it; if not, the event is ignored and passes to the parent widget.
    if (!ctrl && text.size() == 1 && text[0].unicode() < 0x80 && m_model.Char(text[0].toLatin1())) {
        Changed();
        return;
    }
    event->ignore();
}

void CHexEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is drawn only with focus, so gaining or losing focus needs a repaint.
    viewport()->update();
}

void CHexEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CHexEdit::copy()
{
    if (!m_model.HasSelection()) return;
    const std::vector<uint8_t> bytes = m_model.SelectedBytes();
    auto* mime = new QMimeData;
    mime->setData(kBinaryDataMime, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    mime->setText(QString::fromLatin1(m_model.SelectionText().c_str()));
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void CHexEdit::cut()
{
    if (!m_model.HasSelection()) return;
    // Copying comes first, because the deletion discards the selected bytes.
    copy();
    m_model.DeleteSelection();
    Changed();
}

std::vector<uint8_t> CHexEdit::BytesOf(const QMimeData& mime)
{
    if (mime.hasFormat(kBinaryDataMime)) {
        const QByteArray data = mime.data(kBinaryDataMime);
        return {data.begin(), data.end()};
    }
    // Text is taken as character codes, not parsed as hex digits: "A1" gives the two bytes 0x41
    // and 0x31.
    const QByteArray text = mime.text().toLatin1();
    return {text.begin(), text.end()};
}

void CHexEdit::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (m_model.Empty() || !mime) return;
    m_model.Paste(BytesOf(*mime));
    Changed();
}

void CHexEdit::clear()
{
    if (!m_model.HasSelection()) return;
    m_model.DeleteSelection();
    Changed();
}

void CHexEdit::selectAll()
{
    m_model.SelectAll();
    Changed();
}

// The enabled states are worked out once, from the selection and clipboard of the moment, so a
// menu has to be built for each showing.
QMenu* CHexEdit::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    const bool selection = m_model.HasSelection();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Accepts the same two formats that BytesOf can read.
    const bool canPaste = !m_model.Empty() && mime && (mime->hasText() || mime->hasFormat(kBinaryDataMime));
    menu->addAction("&Undo")->setEnabled(false);
    menu->addSeparator();
    menu->addAction("Cu&t", this, &CHexEdit::cut)->setEnabled(selection);
    menu->addAction("&Copy", this, &CHexEdit::copy)->setEnabled(selection);
    menu->addAction("&Paste", this, &CHexEdit::paste)->setEnabled(canPaste);
    menu->addAction("&Delete", this, &CHexEdit::clear)->setEnabled(selection);
    menu->addSeparator();
    menu->addAction("Select &All", this, &CHexEdit::selectAll)->setEnabled(!m_model.Empty());
    return menu;
}

void CHexEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // A menu opened from the keyboard has no useful mouse position, so it appears near the
    // control's corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    setFocus();
    menu->exec(at);
    // The menu is a child of the control and would otherwise stay until the control is destroyed,
    // one more for each showing.
    menu->deleteLater();
}

} // namespace vidi::shell
