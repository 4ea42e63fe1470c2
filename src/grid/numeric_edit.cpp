/*
 * Keeps one range per grid row in a fixed table whose slot 0 stands for m_firstRow, and leaves the
 * number rules themselves to the functions of data/typed_number.h.
 */
#include "grid/numeric_edit.h"

#include "data/typed_number.h"

namespace vidi::grid {

void CNumericEdit::SetRowRange(int row, double minimum, double maximum, int resolution)
{
    // With the default first row of 4, row 4 goes to slot 0 and row 253 to slot 249.
    const int i = row - m_firstRow;
    if (i < 0 || i >= kRows) return;
    m_rows[static_cast<size_t>(i)] = {minimum, maximum, resolution, true};
}

const CNumericEdit::CRowRange* CNumericEdit::Row(int row) const
{
    const int i = row - m_firstRow;
    return i < 0 || i >= kRows ? nullptr : &m_rows[static_cast<size_t>(i)];
}

bool CNumericEdit::HasRange(int row) const
{
    const CRowRange* r = Row(row);
    return r && r->set;
}

bool CNumericEdit::AcceptsTyping(std::string_view text) { return AcceptsNumberTyping(text); }

std::string CNumericEdit::RangeMessage(double minimum, double maximum, int resolution)
{
    return NumberRangeMessage(minimum, maximum, resolution);
}

CNumericEdit::CResult CNumericEdit::Validate(int row, const std::string& text) const
{
    const CRowRange* range = Row(row);
    // A row outside the table is checked like one never set.
    const CRowRange none{};
    const CRowRange& r = range ? *range : none;
    CNumberCheck check = CheckNumber(text, r.minimum, r.maximum, r.resolution);
    return {check.accepted, std::move(check.text), std::move(check.message)};
}

} // namespace vidi::grid
