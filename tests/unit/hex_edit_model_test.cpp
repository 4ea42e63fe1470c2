/*
 * Drives the hex editor's model without a window: clicks, drags, keys and typed characters go in,
 * and line texts, caret, selection, scroll position and edited bytes are read back. Lines hold
 * eight bytes and have an address, a hex and a character area. The area the caret stands in
 * decides how a step, a selection, a typed character and a copy behave, so most cases begin with a
 * click that chooses it. Model supplies bytes whose value tells their index, which makes a
 * misplaced edit visible.
 */
#include "views/instrument/hex_edit_model.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace vidi {
namespace {

using Key = CHexEditModel::Key;

// Byte i holds 0x40 + i, so index 1 is 0x41, or 'A' in the character area. Values wrap to 0 from
// index 192 on, which the 200-byte test reaches.
std::vector<uint8_t> Counting(int n)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), uint8_t(0x40));
    return v;
}

// The local vector is gone when the model is returned, so the tests rely on SetData having taken
// its own copy of the bytes.
CHexEditModel Model(int n, int visibleLines = 4)
{
    CHexEditModel m;
    const auto bytes = Counting(n);
    m.SetData(bytes.data(), bytes.size());
    m.SetVisibleLines(visibleLines);
    return m;
}

// Column of the high digit of byte `index` of a line (wide address).
constexpr int HexCol(int index) { return 9 + 3 * index; }
// The 9 is eight address digits and a space, the 24 is eight bytes at three columns each.
// Character 5 of a line is therefore at column 38.
constexpr int CharCol(int index) { return 9 + 24 + index; }

TEST(HexEditModel, FourteenBytesMakeTwoLinesWithBlankCellsAtTheEnd)
{
    const std::vector<uint8_t> reply = {0x66, 0x01, 0x00, 0x41, 0x7F, 0x20, 0x30, 0x31,
                                        0xFF, 0x0A, 0x61, 0x62, 0x63, 0x64};
    CHexEditModel m;
    m.SetData(reply.data(), reply.size());
    ASSERT_EQ(m.LineCount(), 2);
    // Bytes outside the printable range show as dots; 0x20 is printable and shows as a real space.
    EXPECT_EQ(m.LineText(0), "00000000 66 01 00 41 7F 20 30 31 f..A. 01");
    // The two missing bytes still take three columns each, which keeps the character area at the
    // same column as on a full line.
    EXPECT_EQ(m.LineText(1), "00000008 FF 0A 61 62 63 64       ..abcd");
    m.wideAddress = false;
    EXPECT_EQ(m.LineText(1), "0008 FF 0A 61 62 63 64       ..abcd");
    m.showAddress = false;
    m.showChars = false;
    // The space after the last hex pair remains even when no character area follows.
    EXPECT_EQ(m.LineText(0), "66 01 00 41 7F 20 30 31 ");
}

TEST(HexEditModel, ClickPlacesTheCaretByColumn)
{
    struct Case {
        int column, row;
        int position, area;
    } cases[] = {
        {0, 0, 0, CHexEditModel::kAddress}, {HexCol(2), 0, 2, CHexEditModel::kHigh},
        {HexCol(2) + 1, 1, 10, CHexEditModel::kLow}, {CharCol(5), 1, 13, CHexEditModel::kChars},
        {CharCol(7), 9, 19, CHexEditModel::kChars}, // past the end: the last byte
    };
    for (const Case& c : cases) {
        CHexEditModel m = Model(20);
        m.Click(c.column, c.row, false);
        EXPECT_EQ(m.Position(), c.position) << c.column << "," << c.row;
        EXPECT_EQ(m.CaretArea(), c.area) << c.column << "," << c.row;
        EXPECT_FALSE(m.HasSelection());
    }
    CHexEditModel m = Model(20);
    m.Click(HexCol(1), 0, false);
    EXPECT_EQ(m.CaretCell().column, HexCol(1));
    m.Click(0, 1, false);
    // On the address the caret spans all eight digits instead of one column.
    EXPECT_EQ(m.CaretCell().width, 8);
}

// One row per key: starting byte and area, key, modifiers, and where the caret ends with
// which selection.
TEST(HexEditModel, KeysMoveTheCaretAndShiftSelects)
{
    constexpr int H = CHexEditModel::kHigh, L = CHexEditModel::kLow, C = CHexEditModel::kChars,
                  A = CHexEditModel::kAddress;
    // Selections run from selStart up to but not including selEnd, and -1 means none. In the hex
    // and address areas the caret's byte belongs to the selection: shift+up from byte 10 to byte 2
    // gives 2 to 11. In the character area the caret is a boundary, so shift+down from 2 to 10
    // leaves byte 10 out.
    struct Case {
        const char* name;
        int startColumn, startRow;
        Key key;
        bool shift, ctrl;
        int position, area, selStart, selEnd;
    } cases[] = {
        {"right high->low", HexCol(0), 0, Key::Right, false, false, 0, L, -1, -1},
        {"right low->next high", HexCol(0) + 1, 0, Key::Right, false, false, 1, H, -1, -1},
        {"left high->previous low", HexCol(1), 0, Key::Left, false, false, 0, L, -1, -1},
        {"left at the start stays", HexCol(0), 0, Key::Left, false, false, 0, H, -1, -1},
        {"right in characters by byte", CharCol(0), 0, Key::Right, false, false, 1, C, -1, -1},
        {"right at the last byte stays", CharCol(3), 2, Key::Right, false, false, 19, C, -1, -1},
        {"down by a line", HexCol(3), 0, Key::Down, false, false, 11, H, -1, -1},
        {"down on the last line stays", HexCol(3), 2, Key::Down, false, false, 19, H, -1, -1},
        {"up on the first line stays", HexCol(3), 0, Key::Up, false, false, 3, H, -1, -1},
        {"home: start of line", CharCol(5), 1, Key::Home, false, false, 8, C, -1, -1},
        {"end: end of line", HexCol(1), 1, Key::End, false, false, 15, L, -1, -1},
        {"end on a short last line", CharCol(0), 2, Key::End, false, false, 19, C, -1, -1},
        {"ctrl+home: first byte", CharCol(5), 2, Key::Home, false, true, 0, C, -1, -1},
        {"ctrl+end: last byte", HexCol(0), 0, Key::End, false, true, 19, L, -1, -1},
        {"tab hex->characters", HexCol(2), 0, Key::Tab, false, false, 2, C, -1, -1},
        {"tab characters->hex", CharCol(2), 0, Key::Tab, false, false, 2, H, -1, -1},
        {"tab address->hex", 0, 1, Key::Tab, false, false, 8, H, -1, -1},
        {"shift+right in hex includes the caret byte", HexCol(0), 0, Key::Right, true, false, 0, L, 0, 1},
        {"shift+down in characters", CharCol(2), 0, Key::Down, true, false, 10, C, 2, 10},
        {"shift+up in hex", HexCol(2), 1, Key::Up, true, false, 2, H, 2, 11},
        {"shift+ctrl+end from address", 0, 1, Key::End, true, true, 19, A, 8, 20},
    };
    for (const Case& c : cases) {
        CHexEditModel m = Model(20);
        m.Click(c.startColumn, c.startRow, false);
        // A key counts as handled even where the caret can't move any further.
        EXPECT_TRUE(m.KeyDown(c.key, c.shift, c.ctrl)) << c.name;
        EXPECT_EQ(m.Position(), c.position) << c.name;
        EXPECT_EQ(m.CaretArea(), c.area) << c.name;
        EXPECT_EQ(m.SelectionStart(), c.selStart) << c.name;
        EXPECT_EQ(m.SelectionEnd(), c.selEnd) << c.name;
    }
}

TEST(HexEditModel, MovingWithoutShiftClearsTheSelection)
{
    CHexEditModel m = Model(20);
    m.Click(HexCol(0), 0, false);
    m.KeyDown(Key::Right, true, false);
    m.KeyDown(Key::Right, true, false);
    ASSERT_TRUE(m.HasSelection());
    m.KeyDown(Key::Right, false, false);
    EXPECT_FALSE(m.HasSelection());
}

TEST(HexEditModel, ThreeBytesSelectedInHexCopyAsHexPairs)
{
    CHexEditModel m = Model(20);
    m.Click(HexCol(1), 0, false);
    // Each step in hex moves by one digit: from the high digit of byte 1 to its low digit, then
    // both digits of byte 2, then the high digit of byte 3. Four steps thus select three bytes.
    for (int i = 0; i < 4; ++i) m.KeyDown(Key::Right, true, false);
    EXPECT_EQ(m.SelectedBytes(), (std::vector<uint8_t>{0x41, 0x42, 0x43}));
    EXPECT_EQ(m.SelectionText(), "41 42 43 ");
    // Tab without shift keeps the selection and only changes the area, and the copied text follows
    // the area.
    m.KeyDown(Key::Tab, false, false);
    EXPECT_EQ(m.SelectionText(), "ABC");
}

TEST(HexEditModel, ShiftClickAndDragSelect)
{
    CHexEditModel m = Model(40, 2);
    m.Click(CharCol(2), 0, false);
    m.Click(CharCol(6), 0, true);
    EXPECT_EQ(m.SelectionStart(), 2);
    EXPECT_EQ(m.SelectionEnd(), 6);
    m.Click(HexCol(1), 0, false);
    EXPECT_FALSE(m.HasSelection());
    // Dragging below the window scrolls by one line.
    m.Drag(HexCol(0), 5);
    EXPECT_EQ(m.TopLine(), 1);
    EXPECT_EQ(m.SelectionStart(), 1);
    EXPECT_EQ(m.SelectionEnd(), 17);
}

TEST(HexEditModel, TypingHexDigitsAcceptsLowerCaseOnly)
{
    CHexEditModel m = Model(4);
    m.Click(HexCol(0), 0, false);
    EXPECT_FALSE(m.Char('F'));
    EXPECT_FALSE(m.Char('g'));
    EXPECT_EQ(m.Data()[0], 0x40);
    // A digit replaces only its own half: 0x40 becomes 0xF0, then 3 makes it 0xF3 and the caret
    // goes on to the next byte.
    EXPECT_TRUE(m.Char('f'));
    EXPECT_EQ(m.Data()[0], 0xF0);
    EXPECT_EQ(m.CaretArea(), CHexEditModel::kLow);
    EXPECT_TRUE(m.Char('3'));
    EXPECT_EQ(m.Data()[0], 0xF3);
    EXPECT_EQ(m.Position(), 1);
    EXPECT_EQ(m.CaretArea(), CHexEditModel::kHigh);
    m.KeyDown(Key::Tab, false, false);
    // In the character area one key replaces the whole byte, and upper case is accepted there.
    EXPECT_TRUE(m.Char('Z'));
    EXPECT_EQ(m.Data()[1], 'Z');
    EXPECT_EQ(m.Position(), 2);
}

TEST(HexEditModel, InsertDeleteAndBackspaceEditTheCopy)
{
    CHexEditModel m = Model(6);
    m.Click(HexCol(2), 0, false);
    m.KeyDown(Key::Insert, false, false);
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0x40, 0x41, 0x00, 0x42, 0x43, 0x44, 0x45}));
    // Delete removes the byte under the caret, here the zero just inserted. Backspace then removes
    // the one before it, 0x41, and takes the caret back to byte 1.
    m.KeyDown(Key::Delete, false, false);
    EXPECT_EQ(m.Length(), 6);
    m.KeyDown(Key::Backspace, false, false);
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0x40, 0x42, 0x43, 0x44, 0x45}));
    EXPECT_EQ(m.Position(), 1);
    m.KeyDown(Key::Right, true, false);
    m.KeyDown(Key::Right, true, false); // selects bytes 1 and 2
    // With a selection, Insert adds as many zeros as there are selected bytes, in front of the
    // caret's byte 2, and removes nothing: five bytes become seven.
    m.KeyDown(Key::Insert, false, false);
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0x40, 0x42, 0x00, 0x00, 0x43, 0x44, 0x45}));
    m.SelectAll();
    m.KeyDown(Key::Delete, false, false);
    EXPECT_TRUE(m.Empty());
    EXPECT_FALSE(m.KeyDown(Key::Right, false, false)); // no data: input ignored
    EXPECT_FALSE(m.Char('a'));
}

TEST(HexEditModel, PasteReplacesTheSelectionOrInsertsAfterALowDigit)
{
    CHexEditModel m = Model(4);
    m.Click(HexCol(1), 0, false);
    m.Paste({0xAA});
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0x40, 0xAA, 0x41, 0x42, 0x43}));
    // From a low digit the paste goes behind byte 0; from a high digit, as above, it goes in front
    // of the caret's byte.
    m.Click(HexCol(0) + 1, 0, false);
    m.Paste({0xBB, 0xCC});
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0x40, 0xBB, 0xCC, 0xAA, 0x41, 0x42, 0x43}));
    // Selects bytes 3 to 5 (AA 41 42), leaving out 6, so a single pasted byte takes the place of
    // three.
    m.Click(CharCol(3), 0, false);
    m.Click(CharCol(6), 0, true);
    m.Paste({0x01});
    EXPECT_EQ(m.Data(), (std::vector<uint8_t>{0x40, 0xBB, 0xCC, 0x01, 0x43}));
}

TEST(HexEditModel, PagingScrollsByTheVisibleLinesAndKeepsTheCaretInView)
{
    CHexEditModel m = Model(200, 5);
    m.Click(HexCol(0), 0, false);
    m.KeyDown(Key::PageDown, false, false);
    // Five visible lines of eight bytes make a page of 40 bytes.
    EXPECT_EQ(m.Position(), 40);
    EXPECT_EQ(m.TopLine(), 5);
    m.KeyDown(Key::End, false, true);
    EXPECT_EQ(m.Position(), 199);
    EXPECT_EQ(m.TopLine(), 25 - 5);
    m.KeyDown(Key::PageUp, false, false);
    EXPECT_EQ(m.Position(), 159);
    EXPECT_EQ(m.TopLine(), 15);
}

} // namespace
} // namespace vidi
