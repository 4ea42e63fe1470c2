/*
 * Drives the hex editor with real mouse and key events and checks the outcome in its model and on
 * the clipboard. The tests share one reply as data; CellCentre turns a text cell into a point to
 * click, and MenuState turns a context menu into a string that can be compared. The last test
 * opens the dialog that holds the same editor and reads its lines from the model.
 */
#include "shell/d_buffer.h"
#include "shell/hex_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace vidi::shell::test {
namespace {

// Fourteen bytes: one full line of eight and a second line of six.
const std::vector<uint8_t> kReply = {0x66, 0x01, 0x00, 0x41, 0x7F, 0x20, 0x30, 0x31, 0xFF, 0x0A, 0x61, 0x62, 0x63, 0x64};

// Text begins half a cell in from the left. With cells of 8 by 16, column 12 in row 0 gives x = 4
// + 96 + 4 = 104 and y = 8. Columns 0 to 8 are the address and a space, each byte takes three
// columns from 9, and the characters start at 33.
QPoint CellCentre(const CHexEdit& hex, int column, int row)
{
    const QSize cell = hex.CellSize();
    return {cell.width() / 2 + column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2};
}

// Marks each item with + when enabled and - when not; separators are left out.
QStringList MenuState(QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text() + (a->isEnabled() ? "+" : "-");
    return items;
}

TEST(HexEdit, CopiesBinaryDataAndTextAndPastesBinaryFirst)
{
    CHexEdit hex;
    hex.resize(420, 200);
    hex.show();
    hex.SetData(kReply.data(), kReply.size());
    hex.setFocus();
    QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, CellCentre(hex, 9 + 3 * 1, 0)); // byte 1, high digit
    // Each step moves one digit: from the high digit of byte 1 to its low digit, then both digits
    // of byte 2, then the high digit of byte 3. The byte under the caret counts as selected, which
    // makes three.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&hex, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(hex.Model().SelectedBytes(), (std::vector<uint8_t>{0x01, 0x00, 0x41}));
    EXPECT_EQ(hex.Model().CaretArea(), CHexEditModel::kHigh);
    EXPECT_EQ(hex.Model().Position(), 3);
    QTest::keyClick(&hex, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(kBinaryDataMime), QByteArray("\x01\x00\x41", 3));
    EXPECT_EQ(mime->text(), "01 00 41 ");

    // Paste prefers the raw bytes over the text.
    QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, CellCentre(hex, 9 + 24 + 0, 1)); // byte 8, characters
    QTest::keyClick(&hex, Qt::Key_V, Qt::ControlModifier);
    // The paste inserts: 14 bytes and 3 more, the first of them at byte 8.
    EXPECT_EQ(hex.Model().Length(), 17);
    EXPECT_EQ(hex.Model().Data()[8], 0x01);
    EXPECT_EQ(hex.Model().Data()[10], 0x41);

    // Text only: the characters of the text.
    QApplication::clipboard()->setText("xy");
    // With everything selected, the paste replaces the whole content.
    hex.Model().SelectAll();
    hex.paste();
    EXPECT_EQ(hex.Model().Data(), (std::vector<uint8_t>{'x', 'y'}));
}

TEST(HexEdit, TypingAndContextMenuFollowTheState)
{
    CHexEdit hex;
    hex.resize(420, 200);
    hex.show();
    QApplication::clipboard()->clear();
    EXPECT_EQ(MenuState(hex.CreateContextMenu()).join(","), "&Undo-,Cu&t-,&Copy-,&Paste-,&Delete-,Select &All-");
    QTest::keyClicks(&hex, "ab"); // no data: ignored
    hex.SetData(kReply.data(), kReply.size());
    hex.setFocus();
    QTest::mouseClick(hex.viewport(), Qt::LeftButton, {}, CellCentre(hex, 9, 0));
    // The capital letter leaves the byte alone; the small f then replaces the high digit, turning
    // 0x66 into 0xF6.
    QTest::keyClicks(&hex, "F");
    EXPECT_EQ(hex.Model().Data()[0], 0x66);
    QTest::keyClicks(&hex, "f");
    EXPECT_EQ(hex.Model().Data()[0], 0xF6);
    QApplication::clipboard()->setText("z");
    EXPECT_EQ(MenuState(hex.CreateContextMenu()).join(","), "&Undo-,Cu&t-,&Copy-,&Paste+,&Delete-,Select &All+");
    hex.selectAll();
    EXPECT_EQ(MenuState(hex.CreateContextMenu()).join(","), "&Undo-,Cu&t+,&Copy+,&Paste+,&Delete+,Select &All+");
    QTest::keyClick(&hex, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(hex.Model().Length(), 0);
}

TEST(DBuffer, ShowsTheReplyInTwoLines)
{
    CDBuffer dialog(kReply.data(), kReply.size());
    EXPECT_EQ(dialog.windowTitle(), "Buffer");
    const CHexEditModel& model = dialog.HexEdit()->Model();
    ASSERT_EQ(model.LineCount(), 2);
    // The line starts at address 8. Blanks stand in for the two absent bytes, so the characters
    // keep their column, and FF and 0A show as dots.
    EXPECT_EQ(model.LineText(1), "00000008 FF 0A 61 62 63 64       ..abcd");
    // The preferred width has room for a whole line.
    EXPECT_GE(dialog.HexEdit()->sizeHint().width(), dialog.HexEdit()->CellSize().width() * model.LineWidth());
}

} // namespace
} // namespace vidi::shell::test
