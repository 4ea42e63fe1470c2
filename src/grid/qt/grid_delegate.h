// Draws the cells of a grid view and provides their editors: free text, numeric cells
// checked with the page's numeric edit ranges, choice lists, check boxes and buttons.
#pragma once

#include "grid/qt/cell_painter.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <functional>

namespace vidi::grid {

class CGridView;
class CNumericEdit;

// Shows a refused numeric value's message ("Enter a value between ...").
using MessageSink = std::function<void(QWidget* parent, const QString& text)>;

class CGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CGridDelegate(CGridView* view);

    void SetImageProvider(ImageProvider provider) { m_images = std::move(provider); }
    void SetNumericEdit(const CNumericEdit* numeric) { m_numeric = numeric; }
    void SetMessageSink(MessageSink sink) { m_message = std::move(sink); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // A push button cell was clicked (grid rows and columns, from 1).
    void buttonClicked(int row, int col);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Checks a numeric editor's text before it is committed; false (after the message)
    // keeps the editor open.
    bool ValidateNumeric(QWidget* editor);

    CGridView* m_view;
    ImageProvider m_images;
    const CNumericEdit* m_numeric = nullptr;
    MessageSink m_message;
    QPersistentModelIndex m_pressed;
    bool m_validating = false;
};

} // namespace vidi::grid
