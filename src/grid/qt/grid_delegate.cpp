/*
 * Links the grid view to the cell painter and to the cell editors. Painting fills a CCellPaint
 * from model and view, lets LayoutSpill place the text and hands both to PaintCell. An edit runs
 * from createEditor through setEditorData to setModelData; a numeric value is checked when its
 * editor is left and again before it is stored. Check boxes and push buttons have no editor, so
 * editorEvent handles their mouse and key events. Model indexes count from 0 and the grid from 1,
 * hence the steps of one.
 */
#include "grid/qt/grid_delegate.h"

#include "grid/qt/grid_view.h"
#include "grid/numeric_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QValidator>

namespace vidi::grid {
namespace {

constexpr qreal kMargin = 3;
// Marks a line edit as numeric and carries its grid row, counted from 1, so that ValidateNumeric
// can find the range without a model index.
constexpr const char* kNumericProperty = "vidiNumericRow";

// Lets through only what a numeric cell may hold while typing.
class CNumericValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Each change is either let through or dropped. The range is not looked at yet, since a
        // half-typed value may break it: with a minimum of 10, typing 12 starts with 1.
        return CNumericEdit::AcceptsTyping(input.toStdString()) ? Acceptable : Invalid;
    }
};

Control ControlAt(const QModelIndex& index)
{
    return static_cast<Control>(index.data(CGridModel::ControlRole).toInt());
}

void DefaultMessage(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

} // namespace

CGridDelegate::CGridDelegate(CGridView* view) : QStyledItemDelegate(view), m_view(view), m_message(DefaultMessage) {}

void CGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CGridModel* model = m_view->GridModel();
    if (!model) return;
    const CGrid& grid = model->Grid();
    const int r = index.row() + 1, c = index.column() + 1;
    CRange range{r, c, r, c};
    // Only the top left cell of a covered range stands for the whole of it.
    if (const auto covered = grid.CoveringRange(r, c); covered && covered->top == r && covered->left == c) range = *covered;

    CCellPaint cell;
    cell.grid = &grid;
    cell.range = range;
    cell.rect = option.rect;
    cell.font = model->FontOf(grid.StyleIdAt(r, c));
    cell.margin = kMargin;
    cell.widget = m_view;
    cell.images = &m_images;
    cell.pressed = m_pressed.isValid() && m_pressed == index;
    // In a view without selection the state flag alone must not bring up the tint.
    cell.selected = (option.state & QStyle::State_Selected) && m_view->selectionMode() != QAbstractItemView::NoSelection;

    auto colWidth = [this](int col) { return static_cast<qreal>(m_view->columnWidth(col - 1)); };
    auto fontOf = [&](int col) { return model->FontOf(grid.StyleIdAt(r, col)); };
    QRectF textRect = option.rect;
    // Reads the grid, range, rectangle, font and margin set above, so it has to come after them
    // and before PaintCell.
    LayoutSpill(cell, textRect, m_view->viewport(), colWidth, fontOf);
    painter->save();
    PaintCell(*painter, cell, textRect, range.top == 1);
    painter->restore();
}

QWidget* CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    switch (ControlAt(index)) {
    case Control::Combo: {
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(CGridModel::ChoicesRole).toStringList());
        combo->setFont(index.data(Qt::FontRole).value<QFont>());
        return combo;
    }
    case Control::NumericEdit: {
        auto* edit = new QLineEdit(parent);
        // The edit is the validator's parent, so the two are deleted together.
        edit->setValidator(new CNumericValidator(edit));
        edit->setProperty(kNumericProperty, index.row() + 1);
        edit->setFont(index.data(Qt::FontRole).value<QFont>());
        edit->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        edit->setFrame(false);
        return edit;
    }
    case Control::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFont(index.data(Qt::FontRole).value<QFont>());
        edit->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        edit->setFrame(false);
        return edit;
    }
    default: return nullptr;
    }
}

void CGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString raw = index.data(CGridModel::RawValueRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The raw value of a combo cell is the position of the choice, counted from 0: "2" selects
        // the third entry. Text that is not a number becomes 0 and selects the first. setModelData
        // stores the position in the same form.
        combo->setCurrentIndex(raw.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(raw);
    }
}

void CGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, QString::number(combo->currentIndex()), Qt::EditRole);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    // Without m_numeric the text is stored as in a plain edit cell.
    if (edit->property(kNumericProperty).isValid() && m_numeric) {
        // A refused value never reaches the grid, however the editor was closed.
        const auto result = m_numeric->Validate(index.row() + 1, edit->text().toStdString());
        if (result.accepted) model->setData(index, QString::fromStdString(result.text), Qt::EditRole);
        return;
    }
    model->setData(index, edit->text(), Qt::EditRole);
}

void CGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // One pixel in on each side keeps the cell's edges visible around the editor.
    editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
}

bool CGridDelegate::ValidateNumeric(QWidget* editor)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // True means the editor may be left. That holds for editors that are not numeric, and while a
    // warning is already on show.
    if (!edit || !m_numeric || !edit->property(kNumericProperty).isValid() || m_validating) return true;
    const int row = edit->property(kNumericProperty).toInt();
    const auto result = m_numeric->Validate(row, edit->text().toStdString());
    if (result.accepted) {
        edit->setText(QString::fromStdString(result.text)); // rounded down to the resolution
        return true;
    }
    // The message box takes the focus from the editor, which sends a FocusOut while m_message is
    // still running. The flag keeps that event from starting a second check and a second box.
    m_validating = true;
    m_message(m_view, QString::fromStdString(result.message));
    m_validating = false;
    // With the text selected, the next key typed replaces the refused value.
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool CGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && !m_validating) {
        // Switching to another window or opening a menu does not leave the cell.
        bool leaving = event->type() == QEvent::FocusOut &&
                       static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                       static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
        // These keys have to be checked before the base class sees them, as it answers them by
        // committing and closing the editor.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            leaving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        }
        // Leaving a refused value is not possible; Escape still throws the typing away.
        if (leaving && editor->isVisible() && !ValidateNumeric(editor)) return true;
    }
    // The base class would take this loss of focus as the end of the edit and close the editor the
    // user is about to return to.
    if (m_validating && event->type() == QEvent::FocusOut) return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

bool CGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    const Control control = ControlAt(index);
    const Qt::ItemFlags flags = model->flags(index);
    if (control == Control::CheckBox && (flags & Qt::ItemIsUserCheckable)) {
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease)
            toggle = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                     option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress)
            toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        else if (event->type() == QEvent::MouseButtonDblClick)
            return true; // no editor for a box
        // Stops here without asking the base class, which would toggle the box by rules of its
        // own.
        if (!toggle) return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    if (control == Control::PushButton && (flags & Qt::ItemIsEnabled)) {
        // The second press of a quick double click arrives as MouseButtonDblClick. It has to press
        // the button as well, or the release after it would not count as a click.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            m_pressed = index;
            m_view->viewport()->update(option.rect);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const bool inside = option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Read before m_pressed is cleared on the next line. A click needs both the press on
            // this button and a release inside it.
            const bool wasPressed = m_pressed == index;
            m_pressed = QPersistentModelIndex();
            m_view->viewport()->update(option.rect);
            if (inside && wasPressed) emit buttonClicked(index.row() + 1, index.column() + 1);
            return true;
        }
        // The space key clicks at once, without the pressed look.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            emit buttonClicked(index.row() + 1, index.column() + 1);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace vidi::grid
