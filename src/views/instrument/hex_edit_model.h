// The logic of the hexadecimal view: layout of a line, caret, selection, keys, typing and
// the bytes of clipboard operations. The widget paints what this model says and forwards
// mouse and keys to it. Positions are byte offsets; columns and rows count character cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

class CHexEditModel {
public:
    enum Area { kAddress = 0, kChars = 1, kHigh = 2, kLow = 3 };
    enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End, Tab, Insert, Delete, Backspace };
    static constexpr int kBytesPerLine = 8;

    void SetData(const uint8_t* data, size_t length);
    const std::vector<uint8_t>& Data() const { return m_data; }
    int Length() const { return static_cast<int>(m_data.size()); }
    bool Empty() const { return m_data.empty(); }

    // --- columns shown ---
    bool showAddress = true, showHex = true, showChars = true;
    bool wideAddress = true; // 8 address digits, else 4

    // --- layout, in character cells ---
    int AddressDigits() const { return wideAddress ? 8 : 4; }
    int HexColumn() const { return showAddress ? AddressDigits() + 1 : 0; }
    int CharColumn() const { return HexColumn() + (showHex ? 3 * kBytesPerLine : 0); }
    int LineWidth() const { return CharColumn() + (showChars ? kBytesPerLine : 0); }
    int LineCount() const { return (Length() + kBytesPerLine - 1) / kBytesPerLine; }
    // The text of line `line`: address, hex pairs each followed by a blank (blanks for bytes
    // past the end), then the characters ('.' for bytes that are not printable).
    std::string LineText(int line) const;

    // --- view ---
    void SetVisibleLines(int lines);
    int VisibleLines() const { return m_visibleLines; }
    int Top() const { return m_top; }     // offset of the first byte of the first visible line
    int TopLine() const { return m_top / kBytesPerLine; }
    void ScrollToLine(int line);           // clamped to the lines there are
    void ScrollLines(int delta) { ScrollToLine(TopLine() + delta); }

    // --- caret ---
    int Position() const { return m_position; }
    int CaretArea() const { return m_area; }
    // Cell of the caret relative to the first visible line and its width in cells.
    struct CCell {
        int column = 0, row = 0, width = 1;
    };
    CCell CaretCell() const;

    // --- selection [start, end), -1 when nothing is selected ---
    int SelectionStart() const { return m_selStart; }
    int SelectionEnd() const { return m_selEnd; }
    bool HasSelection() const { return m_selStart >= 0 && m_selEnd > m_selStart; }
    bool IsSelected(int offset) const { return HasSelection() && offset >= m_selStart && offset < m_selEnd; }
    void SelectAll();
    void ClearSelection();

    // --- input ---
    struct CHit {
        int position = 0;
        int area = kAddress;
    };
    // The byte and area under cell (column, row), row counted from the first visible line.
    CHit HitTest(int column, int row) const;
    void Click(int column, int row, bool shift);
    // Dragging with the button down: above or below the window scrolls by one line.
    void Drag(int column, int row);
    // A key; false when the model does not handle it.
    bool KeyDown(Key key, bool shift, bool ctrl);
    // A typed character; false when ignored.
    bool Char(char c);

    // --- clipboard ---
    std::vector<uint8_t> SelectedBytes() const;
    // The selection as text: characters when the caret is in the character column ('.' for
    // bytes not printable), else two upper-case hex digits and a blank per byte.
    std::string SelectionText() const;
    void DeleteSelection();
    // Replaces the selection with `bytes`, or inserts them at the caret (after the caret's
    // byte when the caret is on a low hex digit).
    void Paste(const std::vector<uint8_t>& bytes);

private:
    void MoveTo(int position, int area, bool shift);
    void ExtendFromAnchor();
    void EnsureCaretVisible();
    int Clamp(int position) const;

    std::vector<uint8_t> m_data;
    int m_top = 0;
    int m_position = 0;
    int m_area = kAddress;
    int m_selStart = -1, m_selEnd = -1;
    int m_anchor = 0;
    int m_visibleLines = 1;
};

// True for the bytes shown as themselves in the character column.
constexpr bool IsPrintableByte(uint8_t b) { return b >= 0x20 && b < 0x7F; }

} // namespace vidi
