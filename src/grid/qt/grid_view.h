// The widget that shows any page grid: headers hidden, covered ranges as spans, column
// widths and row heights from the grid in points at the screen's resolution, cells drawn
// by CGridDelegate. Report pages are shown read-only; the alarm pages are editable and
// write back into their grid.
#pragma once

#include "grid/qt/grid_delegate.h"
#include "grid/qt/grid_model.h"

#include <QTableView>

#include <memory>

namespace vidi::grid {

class CGridView : public QTableView {
    Q_OBJECT
public:
    explicit CGridView(QWidget* parent = nullptr);
    ~CGridView() override;

    // Shows `grid` read-only; the grid must outlive the view or the next SetGrid.
    void SetGrid(const CGrid& grid);
    // Shows `grid` editable; `numeric` (optional) checks the numeric edit cells.
    void SetEditableGrid(CGrid& grid, const CNumericEdit* numeric = nullptr);
    // Call after the grid changed its size, spans or geometry (a refill).
    void Refresh();

    void SetImageProvider(ImageProvider provider);
    void SetMessageSink(MessageSink sink);

    CGridModel* GridModel() const { return m_model.get(); }
    const CGrid* Grid() const { return m_model ? &m_model->Grid() : nullptr; }
    CGridDelegate* GridDelegate() const { return m_delegate; }
    // Width and height of the whole grid in pixels.
    QSize ContentSize() const;
    // Whether a cell editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // The selected cells as text: one TAB between cells, CR LF after each row of the
    // selection's bounding block (cells outside the selection stay empty).
    QString SelectedText() const;
    // The model index of grid cell (r, c), from 1.
    QModelIndex CellIndex(int r, int c) const;

    // The heading rows kept at the top while the rows under them are scrolled (first
    // and last grid row, and the height shown in pixels); none when 0 rows.
    struct CFrozen {
        int first = 0, last = -1;
        int top = 0; // where the block is drawn (above 0 when the next block pushes it out)
        int height = 0;
    };
    CFrozen FrozenHeading() const;

public slots:
    // Edit, Copy: puts SelectedText on the clipboard (Ctrl+C does the same).
    void copy();

signals:
    // A push button cell was clicked (grid rows and columns, from 1).
    void buttonClicked(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* event) override; // Copy puts SelectedText on the clipboard
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Attach(std::unique_ptr<CGridModel> model);
    void ApplyGeometry();
    void PaintFrozenHeading(QPainter& painter, const CFrozen& frozen);

    std::unique_ptr<CGridModel> m_model;
    CGridDelegate* m_delegate;
};

} // namespace vidi::grid
