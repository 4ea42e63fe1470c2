/*
 * Shows one grid at a time in a table view and keeps the heading rows of the current block in
 * sight. Attaching a grid puts a new model under the view, then copies column widths, row heights
 * and covered ranges from the grid into the headers and spans; a refresh repeats that copy.
 * Painting runs in two passes: the base class draws the scrolled cells, then the frozen heading
 * goes over them. Grid rows and columns count from 1 and the view's from 0, hence the shifts by
 * one.
 */
#include "grid/qt/grid_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace vidi::grid {

CGridView::CGridView(QWidget* parent) : QTableView(parent), m_delegate(new CGridDelegate(this))
{
    setItemDelegate(m_delegate);
    connect(m_delegate, &CGridDelegate::buttonClicked, this, &CGridView::buttonClicked);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A header raises sizes set from code to its minimum, which by default comes from the style; 1
    // lets narrow columns and low rows keep the size the grid gives them.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
}

CGridView::~CGridView()
{
    setModel(nullptr); // the view lets go of the model before the model goes
}

void CGridView::SetGrid(const CGrid& grid)
{
    // The delegate stays when the grid changes, so a numeric check set for an earlier editable
    // grid is cleared here.
    m_delegate->SetNumericEdit(nullptr);
    Attach(std::make_unique<CGridModel>(grid));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CGridView::SetEditableGrid(CGrid& grid, const CNumericEdit* numeric)
{
    m_delegate->SetNumericEdit(numeric);
    Attach(std::make_unique<CGridModel>(grid));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void CGridView::Attach(std::unique_ptr<CGridModel> model)
{
    // The old model is held until this method ends, so the view has moved to the new one before it
    // is destroyed.
    std::unique_ptr<CGridModel> old = std::move(m_model);
    m_model = std::move(model);
    // setModel makes a new selection model and leaves the old one alive, so it is deleted below;
    // on the first call it is null.
    QItemSelectionModel* oldSelection = selectionModel();
    setModel(m_model.get());
    delete oldSelection;
    ApplyGeometry();
}

void CGridView::Refresh()
{
    if (!m_model) return;
    m_model->Reset();
    ApplyGeometry();
}

void CGridView::SetImageProvider(ImageProvider provider)
{
    m_delegate->SetImageProvider(std::move(provider));
    viewport()->update();
}

void CGridView::SetMessageSink(MessageSink sink) { m_delegate->SetMessageSink(std::move(sink)); }

void CGridView::ApplyGeometry()
{
    const CGrid& grid = m_model->Grid();
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // Rows past the end report the default height: most pages use it for every row, so
    // one default section size serves tens of thousands of rows at no cost.
    const int defaultHeight = grid.RowHeight(grid.RowCount() + 1);
    verticalHeader()->setDefaultSectionSize(CGrid::PointsToPixels(defaultHeight, dpiY));
    for (int r = 1; r <= grid.RowCount(); ++r)
        if (const int h = grid.RowHeight(r); h != defaultHeight) setRowHeight(r - 1, CGrid::PointsToPixels(h, dpiY));
    for (int c = 1; c <= grid.ColCount(); ++c) setColumnWidth(c - 1, CGrid::PointsToPixels(grid.ColWidth(c), dpiX));

    // Spans from an earlier layout stay in the view until cleared. Rows 2 to 4 of column 3 become
    // setSpan(1, 2, 3, 1); a range of one cell is skipped, as it needs no span.
    clearSpans();
    for (const CRange& range : grid.CoveredRanges())
        if (range.bottom > range.top || range.right > range.left)
            setSpan(range.top - 1, range.left - 1, range.bottom - range.top + 1, range.right - range.left + 1);
}

QSize CGridView::ContentSize() const
{
    int width = 0;
    for (int c = 0; c < horizontalHeader()->count(); ++c) width += columnWidth(c);
    return {width, verticalHeader()->length()};
}

QString CGridView::SelectedText() const
{
    if (!m_model || !selectionModel()) return {};
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    // The bounding block grows from the first selected cell. With "a" at the top left and "d" at
    // the bottom right of a 2 by 2 block selected, the result is a, TAB, CR LF, TAB, d, CR LF, so
    // columns stay aligned.
    int top = selected.front().row(), bottom = top, left = selected.front().column(), right = left;
    for (const QModelIndex& i : selected) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QString text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left) text += QLatin1Char('\t');
            const QModelIndex index = m_model->index(r, c);
            if (selectionModel()->isSelected(index)) text += index.data(Qt::DisplayRole).toString();
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CGridView::copy()
{
    if (state() != QAbstractItemView::EditingState) QApplication::clipboard()->setText(SelectedText());
}

void CGridView::keyPressEvent(QKeyEvent* event)
{
    // The base class would copy just the current cell, so the key is taken here first; while an
    // editor is open it goes on to the base class.
    if (event == QKeySequence::Copy && state() != QAbstractItemView::EditingState) {
        copy();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

CGridView::CFrozen CGridView::FrozenHeading() const
{
    CFrozen frozen;
    if (!m_model) return frozen;
    const CGrid& grid = m_model->Grid();
    const auto& headings = grid.HeadingRows();
    if (headings.empty()) return frozen;
    // rowAt gives -1 where no row lies, which makes topRow 0 and leaves nothing to freeze.
    const int topRow = rowAt(0) + 1; // the grid row at the top of the viewport
    if (topRow <= 0) return frozen;
    const CGrid::CRowSpan* h = grid.HeadingFor(topRow);
    if (!h) return frozen;
    const size_t next = static_cast<size_t>(h - headings.data()) + 1;
    if (next < headings.size() && headings[next].first <= topRow) return frozen; // its own heading is in sight
    frozen.first = h->first;
    frozen.last = h->last;
    for (int r = h->first; r <= h->last; ++r) frozen.height += rowHeight(r - 1);
    // The next block pushes this one out as it comes up.
    if (next < headings.size()) {
        // With a block 40 pixels high and the next one's first row at 25, top becomes -15: the
        // block then ends at 25, just where the next begins.
        const int nextTop = rowViewportPosition(headings[next].first - 1);
        if (nextTop >= 0 && nextTop < frozen.height) frozen.top = nextTop - frozen.height;
    }
    return frozen;
}

void CGridView::paintEvent(QPaintEvent* event)
{
    // The base class has to finish with its own painter first, as two may not be active on the
    // viewport at the same time.
    QTableView::paintEvent(event);
    const CFrozen frozen = FrozenHeading();
    if (frozen.last < frozen.first) return;
    QPainter painter(viewport());
    PaintFrozenHeading(painter, frozen);
}

void CGridView::PaintFrozenHeading(QPainter& painter, const CFrozen& frozen)
{
    const CGrid& grid = m_model->Grid();
    auto colWidth = [this](int col) { return static_cast<qreal>(columnWidth(col - 1)); };
    painter.fillRect(QRect(0, frozen.top, viewport()->width(), frozen.height), Qt::white);
    std::vector<char> hidden;
    int y = frozen.top;
    for (int r = frozen.first; r <= frozen.last; ++r) {
        grid.HiddenColumns(r, hidden);
        auto fontOf = [&](int col) { return m_model->FontOf(grid.StyleIdAt(r, col)); };
        for (int c = 1; c <= grid.ColCount(); ++c) {
            CRange range{r, c, r, c};
            if (const auto covered = grid.CoveringRange(r, c)) {
                // A covered range is drawn once, from its top-left cell, and cut at the block's
                // last row so that it does not reach into the scrolling rows.
                if (covered->top != r || covered->left != c) continue;
                range = *covered;
                range.bottom = std::min(range.bottom, frozen.last);
            } else if (hidden[static_cast<size_t>(c - 1)]) {
                continue;
            }
            int width = 0, height = 0;
            for (int k = range.left; k <= range.right; ++k) width += columnWidth(k - 1);
            for (int k = range.top; k <= range.bottom; ++k) height += rowHeight(k - 1);
            CCellPaint cell;
            cell.grid = &grid;
            cell.range = range;
            // x comes from the view and follows sideways scrolling; y is counted down from the
            // block's top, because the real rows have been scrolled elsewhere.
            cell.rect = QRectF(columnViewportPosition(c - 1), y, width, height);
            cell.font = m_model->FontOf(grid.StyleIdAt(r, c));
            cell.margin = 3;
            cell.widget = this;
            QRectF textRect = cell.rect;
            LayoutSpill(cell, textRect, viewport(), colWidth, fontOf);
            painter.save();
            PaintCell(painter, cell, textRect, r == frozen.first);
            painter.restore();
        }
        y += rowHeight(r - 1);
    }
    // A line under the block sets it off from the rows scrolling below.
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.drawLine(0, y, viewport()->width(), y);
}

// The base class shifts the pixels on screen, heading block included. That suits sideways
// scrolling, where the block's cells move with their columns, so a full repaint is asked for just
// when dy is not 0.
void CGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The heading block does not move with the rows: the viewport is drawn again whole.
    if (dy != 0 && m_model && !m_model->Grid().HeadingRows().empty()) viewport()->update();
}

QModelIndex CGridView::CellIndex(int r, int c) const { return m_model ? m_model->index(r - 1, c - 1) : QModelIndex(); }

} // namespace vidi::grid
