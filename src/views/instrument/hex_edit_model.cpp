/*
 * Holds the bytes, caret, selection and scroll position of a hex editor and changes them on mouse
 * and key input. Clicks and drags find the caret through HitTest, while most keys and typed
 * characters go through MoveTo, which also updates the selection and scrolls. A selection is the
 * half-open range from m_selStart to m_selEnd, stretched between m_anchor and the caret. Edits
 * index the bytes with these positions directly, so code that shortens the data must clamp the
 * caret and drop the selection.
 */
#include "views/instrument/hex_edit_model.h"

#include "data/format.h"

#include <algorithm>

namespace vidi {

void CHexEditModel::SetData(const uint8_t* data, size_t length)
{
    // With a null pointer the length is ignored and the data becomes empty.
    m_data.assign(data, data + (data ? length : 0));
    m_top = 0;
    m_position = 0;
    m_area = kAddress;
    m_anchor = 0;
    ClearSelection();
}

std::string CHexEditModel::LineText(int line) const
{
    std::string text;
    const int first = line * kBytesPerLine;
    // The short form keeps only the low 16 bits, so offset 0x12340 shows as 2340.
    if (showAddress) text += wideAddress ? Format("%08X ", first) : Format("%04X ", first & 0xFFFF);
    if (showHex) {
        for (int i = 0; i < kBytesPerLine; ++i) {
            const int offset = first + i;
            // Past the end of the data each missing byte is filled with three blanks, which keeps
            // the character column of the last line in place.
            text += offset < Length() ? Format("%02X ", m_data[size_t(offset)]) : std::string("   ");
        }
    }
    if (showChars) {
        for (int i = 0; i < kBytesPerLine && first + i < Length(); ++i) {
            const uint8_t b = m_data[size_t(first + i)];
            text += IsPrintableByte(b) ? static_cast<char>(b) : '.';
        }
    }
    return text;
}

void CHexEditModel::SetVisibleLines(int lines)
{
    m_visibleLines = std::max(1, lines);
    // Scrolling to the present top line looks idle, but it clamps that line again for the new
    // window height.
    ScrollToLine(TopLine());
}

void CHexEditModel::ScrollToLine(int line)
{
    // The last allowed top line still fills the window: 10 lines with 4 visible give 6. If
    // everything fits, it is 0. m_top itself is a byte offset at the start of a line.
    const int last = std::max(0, LineCount() - m_visibleLines);
    m_top = std::clamp(line, 0, last) * kBytesPerLine;
}

// Empty data gives 0, which is not a valid index, so callers that read a byte check Empty first.
int CHexEditModel::Clamp(int position) const { return std::clamp(position, 0, std::max(0, Length() - 1)); }

CHexEditModel::CCell CHexEditModel::CaretCell() const
{
    CCell cell;
    // The row is relative to the window and lies outside it when the caret is scrolled out of
    // view.
    cell.row = m_position / kBytesPerLine - TopLine();
    const int index = m_position % kBytesPerLine;
    switch (m_area) {
    case kAddress: cell.column = 0; cell.width = AddressDigits(); break;
    // Each byte takes three columns, high digit, low digit and blank. For index 2 the high digit
    // is 6 columns after HexColumn() and the low digit 7.
    case kHigh: cell.column = HexColumn() + 3 * index; break;
    case kLow: cell.column = HexColumn() + 3 * index + 1; break;
    default: cell.column = CharColumn() + index; break;
    }
    return cell;
}

void CHexEditModel::SelectAll()
{
    if (Empty()) return;
    m_selStart = 0;
    m_selEnd = Length();
}

void CHexEditModel::ClearSelection() { m_selStart = m_selEnd = -1; }

CHexEditModel::CHit CHexEditModel::HitTest(int column, int row) const
{
    CHit hit;
    const int line = std::max(0, TopLine() + row);
    int index = 0;
    if (showAddress && column < HexColumn()) {
        hit.area = kAddress;
    } else if (showHex && column < CharColumn()) {
        // Column offset 7 gives 7 / 3 = 2 and remainder 1, the low digit of byte 2. The blank
        // after a byte counts as its low digit.
        const int cell = std::max(0, column - HexColumn());
        index = cell / 3;
        hit.area = cell % 3 == 0 ? kHigh : kLow;
    } else {
        index = std::clamp(column - CharColumn(), 0, kBytesPerLine - 1);
        hit.area = showChars ? kChars : kLow;
    }
    // A hit in the address column leaves the index at 0, the first byte of the line, and a hit
    // below the data lands on the last byte.
    hit.position = Clamp(line * kBytesPerLine + index);
    return hit;
}

void CHexEditModel::Click(int column, int row, bool shift)
{
    if (Empty()) return;
    const CHit hit = HitTest(column, row);
    // Must run before the caret moves: a shift-click without a selection starts from the old
    // caret, while one with a selection keeps its anchor.
    if (!shift || !HasSelection()) m_anchor = m_position;
    m_position = hit.position;
    m_area = hit.area;
    if (shift) {
        ExtendFromAnchor();
    } else {
        m_anchor = m_position;
        ClearSelection();
    }
    EnsureCaretVisible();
}

void CHexEditModel::Drag(int column, int row)
{
    if (Empty()) return;
    // Outside the window, each call scrolls one line and treats the pointer as being on the
    // nearest visible row.
    if (row < 0) {
        ScrollLines(-1);
        row = 0;
    } else if (row >= m_visibleLines) {
        ScrollLines(1);
        row = m_visibleLines - 1;
    }
    const CHit hit = HitTest(column, row);
    m_position = hit.position;
    // Crossing the address column does not change the area, so the drag goes on selecting by the
    // rules of the column it came from.
    if (hit.area != kAddress) m_area = hit.area;
    ExtendFromAnchor();
}

// With anchor 5 and caret 8 the hex area selects bytes 5 to 8, stored as 5 and 9, but the
// character area only 5 to 7. Anchor and caret on the same byte select that byte in hex and
// nothing among the characters.
void CHexEditModel::ExtendFromAnchor()
{
    int start = std::min(m_anchor, m_position);
    int end = std::max(m_anchor, m_position);
    // In the hex column the byte under the caret belongs to the selection.
    if (m_area == kHigh || m_area == kLow || m_area == kAddress) ++end;
    if (end > start) {
        m_selStart = start;
        m_selEnd = std::min(end, Length());
    } else {
        ClearSelection();
    }
}

// Accepts positions outside the data and clamps them, so callers may pass one step too far. With
// shift and no selection the old caret becomes the anchor, which has to be set before the caret
// moves.
void CHexEditModel::MoveTo(int position, int area, bool shift)
{
    if (shift && !HasSelection()) m_anchor = m_position;
    m_position = Clamp(position);
    m_area = area;
    if (shift) {
        ExtendFromAnchor();
    } else {
        ClearSelection();
        m_anchor = m_position;
    }
    EnsureCaretVisible();
}

void CHexEditModel::EnsureCaretVisible()
{
    const int line = m_position / kBytesPerLine;
    if (line < TopLine()) ScrollToLine(line);
    else if (line >= TopLine() + m_visibleLines) ScrollToLine(line - m_visibleLines + 1);
}

bool CHexEditModel::KeyDown(Key key, bool shift, bool ctrl)
{
    if (Empty()) return false;
    const int lineStart = m_position - m_position % kBytesPerLine;
    const bool hex = m_area == kHigh || m_area == kLow;
    const int pageBytes = m_visibleLines * kBytesPerLine;
    switch (key) {
    case Key::Tab:
        m_area = hex ? kChars : kHigh;
        return true;
    case Key::Left:
        // In hex the caret steps by digit: from a low digit to the high digit of the same byte,
        // then to the low digit of the byte before. At byte 0 it stays on the high digit. Right
        // mirrors this at the last byte.
        if (m_area == kLow) MoveTo(m_position, kHigh, shift);
        else if (m_area == kHigh) MoveTo(m_position > 0 ? m_position - 1 : 0, m_position > 0 ? kLow : kHigh, shift);
        else MoveTo(m_position - 1, m_area, shift);
        return true;
    case Key::Right:
        if (m_area == kHigh) MoveTo(m_position, kLow, shift);
        else if (m_area == kLow) MoveTo(m_position + 1 < Length() ? m_position + 1 : m_position,
                                        m_position + 1 < Length() ? kHigh : kLow, shift);
        else MoveTo(m_position + 1, m_area, shift);
        return true;
    case Key::Up:
        if (m_position >= kBytesPerLine) MoveTo(m_position - kBytesPerLine, m_area, shift);
        return true;
    case Key::Down:
        // Without a byte straight below, the caret stays where it is and does not jump to the end.
        if (m_position + kBytesPerLine < Length()) MoveTo(m_position + kBytesPerLine, m_area, shift);
        return true;
    case Key::PageUp:
        // View and caret move by the same amount, so the caret keeps its place in the window
        // except near the ends of the data.
        ScrollLines(-m_visibleLines);
        MoveTo(m_position - pageBytes, m_area, shift);
        return true;
    case Key::PageDown:
        ScrollLines(m_visibleLines);
        MoveTo(std::min(m_position + pageBytes, Length() - 1), m_area, shift);
        return true;
    case Key::Home:
        MoveTo(ctrl ? 0 : lineStart, hex ? kHigh : m_area, shift);
        return true;
    case Key::End:
        MoveTo(ctrl ? Length() - 1 : std::min(lineStart + kBytesPerLine - 1, Length() - 1), hex ? kLow : m_area, shift);
        return true;
    case Key::Insert: {
        // Adds as many zero bytes as are selected, or one, in front of the caret's byte; nothing
        // is overwritten.
        const int count = HasSelection() ? m_selEnd - m_selStart : 1;
        m_data.insert(m_data.begin() + m_position, size_t(count), uint8_t(0));
        ClearSelection();
        return true;
    }
    case Key::Delete:
        if (HasSelection()) {
            DeleteSelection();
        } else {
            m_data.erase(m_data.begin() + m_position);
            // Removing the last byte would leave the caret one past the end.
            m_position = Clamp(m_position);
        }
        ScrollToLine(TopLine());
        return true;
    case Key::Backspace:
        if (HasSelection()) {
            DeleteSelection();
        } else if (m_position > 0) {
            m_data.erase(m_data.begin() + m_position - 1);
            m_position = Clamp(m_position - 1);
        }
        ScrollToLine(TopLine());
        EnsureCaretVisible();
        return true;
    }
    return false;
}

bool CHexEditModel::Char(char c)
{
    if (Empty()) return false;
    uint8_t& byte = m_data[size_t(m_position)];
    if (m_area == kChars) {
        if (!IsPrintableByte(static_cast<uint8_t>(c))) return false;
        byte = static_cast<uint8_t>(c);
        // Typing overwrites. At the last byte the caret cannot go further, so the next character
        // replaces that byte again.
        MoveTo(m_position + 1, kChars, false);
        return true;
    }
    if (m_area != kHigh && m_area != kLow) return false;
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return false;
    if (m_area == kHigh) {
        // Replaces one half of the byte and keeps the other: on 3A, typing f gives FA, and then 1
        // on the low digit gives F1.
        byte = static_cast<uint8_t>((byte & 0x0F) | (digit << 4));
        MoveTo(m_position, kLow, false);
    } else {
        byte = static_cast<uint8_t>((byte & 0xF0) | digit);
        if (m_position + 1 < Length()) MoveTo(m_position + 1, kHigh, false);
        else ClearSelection();
    }
    return true;
}

std::vector<uint8_t> CHexEditModel::SelectedBytes() const
{
    if (!HasSelection()) return {};
    return {m_data.begin() + m_selStart, m_data.begin() + m_selEnd};
}

std::string CHexEditModel::SelectionText() const
{
    std::string text;
    for (uint8_t b : SelectedBytes()) {
        // Text follows the area the caret is in; outside the character area every byte, the last
        // one too, is followed by a blank.
        if (m_area == kChars) text += IsPrintableByte(b) ? static_cast<char>(b) : '.';
        else text += Format("%02X ", b);
    }
    return text;
}

void CHexEditModel::DeleteSelection()
{
    if (!HasSelection()) return;
    m_data.erase(m_data.begin() + m_selStart, m_data.begin() + m_selEnd);
    // The start of the selection may now lie past the end, if the tail was removed, so it is
    // clamped before the caret uses it.
    m_position = Clamp(m_selStart);
    m_anchor = m_position;
    ClearSelection();
    ScrollToLine(TopLine());
    EnsureCaretVisible();
}

void CHexEditModel::Paste(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return;
    int at = m_position;
    if (HasSelection()) {
        at = m_selStart;
        m_data.erase(m_data.begin() + m_selStart, m_data.begin() + m_selEnd);
        ClearSelection();
    } else if (m_area == kLow && !m_data.empty()) {
        // On a low digit the caret is already inside the byte, so the pasted bytes go after it;
        // otherwise they go in front.
        ++at;
    }
    at = std::clamp(at, 0, Length());
    m_data.insert(m_data.begin() + at, bytes.begin(), bytes.end());
    // Puts the caret on the last pasted byte: 3 bytes pasted at 4 leave it on 6.
    m_position = Clamp(at + static_cast<int>(bytes.size()) - 1);
    m_anchor = m_position;
    EnsureCaretVisible();
}

} // namespace vidi
