// Editing through the view: numeric cells checked with the page's ranges, check boxes,
// choice lists and push buttons, all writing back into the grid.
#include "grid/qt/grid_view.h"
#include "grid/numeric_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace vidi::grid {
namespace {

// A small editable page: a numeric cell at (4,2), a box at (5,2), a combo at (6,2) and a
// button covering (7,2)-(8,3).
struct CEditFixture {
    CGrid grid{10, 4};
    grid::CNumericEdit numeric;
    CGridView view;
    QStringList messages;

    CEditFixture()
    {
        grid.SetDefaultRowHeight(20);
        grid.SetDefaultColWidth(80);
        grid.ModifyStyle(4, 2, [](CCellStyle& s) { s.control = Control::NumericEdit; });
        grid.SetValue(5, 2, "1");
        grid.ModifyStyle(5, 2, [](CCellStyle& s) { s.control = Control::CheckBox; });
        grid.SetValue(6, 2, "0");
        grid.ModifyStyle(6, 2, [](CCellStyle& s) {
            s.control = Control::Combo;
            s.choices = "Low\nHigh\nSTEL";
        });
        grid.SetCovered({7, 2, 8, 3});
        grid.SetValue(7, 2, "Update Sensor");
        grid.ModifyStyle(7, 2, [](CCellStyle& s) { s.control = Control::PushButton; });
        numeric.SetFirstRow(4);
        numeric.SetRowRange(4, 0, 100, 5); // two decimals, steps of 0.5
        view.SetEditableGrid(grid, &numeric);
        view.SetMessageSink([this](QWidget*, const QString& text) { messages << text; });
        view.resize(500, 400);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QLineEdit* OpenNumericEditor()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed editors go
        const QModelIndex index = view.CellIndex(4, 2);
        view.setCurrentIndex(index);
        view.edit(index);
        return view.viewport()->findChild<QLineEdit*>();
    }
    QPoint CentreOf(int r, int c) const { return view.visualRect(view.CellIndex(r, c)).center(); }
};

TEST(GridDelegate, NumericCellRefusesOutOfRangeAndRoundsDown)
{
    CEditFixture f;
    QLineEdit* editor = f.OpenNumericEditor();
    ASSERT_NE(editor, nullptr);

    // Only digits and one '.' get in while typing.
    QTest::keyClicks(editor, "1a2.7.x");
    EXPECT_EQ(editor->text(), "12.7");

    // Out of range: the message, and the editor stays with the grid unchanged.
    editor->setText("150");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits on the next turn of the loop
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_EQ(f.messages[0], "Enter a value between 0.00 and 100.00");
    EXPECT_EQ(f.grid.Value(4, 2), "");
    EXPECT_EQ(f.view.viewport()->findChild<QLineEdit*>(), editor);
    EXPECT_TRUE(f.view.IsEditing());

    // In range: rounded down to the resolution and written into the grid.
    editor->setText("12.7");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits on the next turn of the loop
    EXPECT_EQ(f.messages.size(), 1);
    EXPECT_EQ(f.grid.Value(4, 2), "12.50");
    EXPECT_FALSE(f.view.IsEditing());

    // An emptied cell is accepted as it is.
    editor = f.OpenNumericEditor();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits on the next turn of the loop
    EXPECT_EQ(f.grid.Value(4, 2), "");
    EXPECT_EQ(f.messages.size(), 1);
}

TEST(GridDelegate, BoxesCombosAndButtons)
{
    CEditFixture f;
    // A click on a box flips it in the grid.
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.CentreOf(5, 2));
    EXPECT_EQ(f.grid.Value(5, 2), "0");
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.CentreOf(5, 2));
    EXPECT_EQ(f.grid.Value(5, 2), "1");

    // A disabled box stays as it is.
    f.grid.ModifyStyle(5, 2, [](CCellStyle& s) { s.enabled = false; });
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.CentreOf(5, 2));
    EXPECT_EQ(f.grid.Value(5, 2), "1");

    // The combo edits the 0-based index and shows the choice.
    const QModelIndex combo = f.view.CellIndex(6, 2);
    EXPECT_EQ(combo.data(Qt::DisplayRole).toString(), "Low");
    f.view.setCurrentIndex(combo);
    f.view.edit(combo);
    auto* box = f.view.viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), 0);
    box->setCurrentIndex(2);
    f.view.GridDelegate()->setModelData(box, f.view.model(), combo);
    EXPECT_EQ(f.grid.Value(6, 2), "2");
    EXPECT_EQ(combo.data(Qt::DisplayRole).toString(), "STEL");

    // A button reports its grid cell, also when clicked in the lower part of its range.
    QSignalSpy clicked(&f.view, &CGridView::buttonClicked);
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.CentreOf(7, 2));
    const QRect span = f.view.visualRect(f.view.CellIndex(7, 2));
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, span.bottomRight() - QPoint(3, 3));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0][0].toInt(), 7);
    EXPECT_EQ(clicked[0][1].toInt(), 2);
    EXPECT_EQ(clicked[1][0].toInt(), 7);
    EXPECT_EQ(f.grid.Value(7, 2), "Update Sensor");
}

TEST(GridDelegate, ReadOnlyViewOpensNoEditors)
{
    CGrid grid(5, 3);
    grid.SetValue(2, 2, "7");
    grid.ModifyStyle(2, 2, [](CCellStyle& s) { s.control = Control::NumericEdit; });
    CGridView view;
    view.SetGrid(grid);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.CellIndex(2, 2));
    view.edit(view.CellIndex(2, 2));
    EXPECT_EQ(view.viewport()->findChild<QLineEdit*>(), nullptr);
    QTest::keyClicks(&view, "99");
    EXPECT_EQ(grid.Value(2, 2), "7");
}

TEST(GridView, CopyPutsTheSelectedCellsOnTheClipboard)
{
    CGrid grid(4, 4);
    grid.SetValue(1, 1, "Date");
    grid.SetValue(1, 2, "Time");
    grid.SetValue(2, 1, "11-02-2026");
    grid.SetValue(2, 2, "07:00:00 AM");
    grid.SetValue(3, 3, "outside");
    CGridView view;
    view.SetGrid(grid);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.selectionModel()->select(QItemSelection(view.CellIndex(1, 1), view.CellIndex(2, 2)), QItemSelectionModel::Select);
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "Date\tTime\r\n11-02-2026\t07:00:00 AM\r\n");
}

} // namespace
} // namespace vidi::grid
