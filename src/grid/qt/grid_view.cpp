#include "grid/qt/grid_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace vidi::grid {

CGridView::CGridView(QWidget* parent) : QTableView(parent), m_delegate(new CGridDelegate(this))
{
    setItemDelegate(m_delegate);
    connect(m_delegate, &CGridDelegate::buttonClicked, this, &CGridView::buttonClicked);
    horizontalHeader()->hide();
    verticalHeader()->hide();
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
    std::unique_ptr<CGridModel> old = std::move(m_model);
    m_model = std::move(model);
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

void CGridView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy && state() != QAbstractItemView::EditingState) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex CGridView::CellIndex(int r, int c) const { return m_model ? m_model->index(r - 1, c - 1) : QModelIndex(); }

} // namespace vidi::grid
