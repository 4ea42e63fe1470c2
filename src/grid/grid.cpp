/*
 * Keeps a page as a list of rows, each with its own cells, height and the covered ranges anchored
 * in it, so that inserting rows carries all three along. Cells hold ids into the grid's text and
 * style tables. Cell writers check that row and column are at least 1, then go through
 * MutableCell, which grows the grid; readers fall back to defaults. Covered-range lookups rely on
 * m_maxCoverRows, and heading lookups on the blocks staying sorted.
 */
#include "grid/grid.h"

#include <algorithm>

namespace vidi::grid {

std::string ExpandPageTokens(std::string_view text, const CPageContext& context)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case 'D': out += context.date; break;
        case 'P': out += std::to_string(context.page); break;
        case 'N': out += std::to_string(context.pageCount); break;
        case 'R': out += context.title; break;
        case '$': out += '$'; break;
        // `continue` skips the ++i below, so the character after '$' is handled by itself: "$5"
        // gives '$' and then '5'.
        default: out += '$'; continue;
        }
        ++i;
    }
    return out;
}

CGrid::CGrid(int rows, int cols)
{
    SetRowCount(rows);
    SetColCount(cols);
}

void CGrid::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    m_rows.resize(static_cast<size_t>(rows));
}

void CGrid::SetColCount(int cols)
{
    // Widening touches no row, since a short row reads as default cells. Narrowing drops the cells
    // cut off, but column widths and covered ranges stay.
    m_cols = std::max(cols, 0);
    for (CRow& row : m_rows)
        if (row.cells.size() > static_cast<size_t>(m_cols)) row.cells.resize(static_cast<size_t>(m_cols));
}

void CGrid::InsertRows(int at, int count)
{
    if (count <= 0) return;
    at = std::clamp(at, 1, RowCount() + 1);
    m_rows.insert(m_rows.begin() + (at - 1), static_cast<size_t>(count), CRow{});
    // A block at or below the insertion moves; one that straddles it grows. Two rows inserted at 3
    // turn {3, 4} into {5, 6}; inserted at 4 they give {3, 6}.
    for (CRowSpan& h : m_headings) {
        if (h.first >= at) h.first += count;
        if (h.last >= at) h.last += count;
    }
}

void CGrid::AddHeadingRows(int first, int last)
{
    if (first < 1 || last < first) return;
    // HeadingFor bisects this list, so it must stay sorted and free of overlaps.
    if (!m_headings.empty() && m_headings.back().last >= first) return; // top to bottom only
    m_headings.push_back({first, last});
}

const CGrid::CRowSpan* CGrid::HeadingFor(int r) const
{
    // The last block that ends above r.
    auto it = std::upper_bound(m_headings.begin(), m_headings.end(), r,
                               [](int row, const CRowSpan& h) { return row <= h.last; });
    // With blocks {1, 2} and {10, 11}, row 11 stops at the second block, which has not ended above
    // it, and steps back to the first; row 2 gives nullptr.
    return it == m_headings.begin() ? nullptr : &*std::prev(it);
}

const CCell& CGrid::Cell(int r, int c) const
{
    static const CCell kEmpty{};
    if (r < 1 || r > RowCount() || c < 1) return kEmpty;
    const CRow& row = m_rows[static_cast<size_t>(r - 1)];
    return static_cast<size_t>(c) <= row.cells.size() ? row.cells[static_cast<size_t>(c - 1)] : kEmpty;
}

// Needs r and c of at least 1, which callers check first. The reference holds only until the rows
// or this row's cells are resized.
CCell& CGrid::MutableCell(int r, int c)
{
    if (r > RowCount()) SetRowCount(r);
    if (c > m_cols) SetColCount(c);
    CRow& row = m_rows[static_cast<size_t>(r - 1)];
    if (row.cells.size() < static_cast<size_t>(c)) {
        // A row filled cell by cell takes its whole width at once instead of growing twice.
        if (row.cells.capacity() < static_cast<size_t>(m_cols)) row.cells.reserve(static_cast<size_t>(m_cols));
        row.cells.resize(static_cast<size_t>(c));
    }
    return row.cells[static_cast<size_t>(c - 1)];
}

void CGrid::SetValue(int r, int c, std::string_view value)
{
    if (r < 1 || c < 1) return;
    MutableCell(r, c).text = m_texts.Intern(value);
}

void CGrid::SetStyle(int r, int c, StyleId style)
{
    if (r < 1 || c < 1) return;
    MutableCell(r, c).style = style;
}

void CGrid::SetCell(int r, int c, std::string_view value, StyleId style)
{
    if (r < 1 || c < 1) return;
    const TextId text = m_texts.Intern(value);
    CCell& cell = MutableCell(r, c);
    cell.text = text;
    cell.style = style;
}

void CGrid::SetCellText(int r, int c, TextId text, StyleId style)
{
    if (r < 1 || c < 1 || text >= m_texts.Size()) return;
    CCell& cell = MutableCell(r, c);
    cell.text = text;
    cell.style = style;
}

void CGrid::SetCovered(const CRange& range)
{
    if (range.top < 1 || range.left < 1 || range.bottom < range.top || range.right < range.left) return;
    if (range.bottom > RowCount()) SetRowCount(range.bottom);
    if (range.right > m_cols) SetColCount(range.right);
    CRow& row = m_rows[static_cast<size_t>(range.top - 1)];
    const CCover cover{range.left, range.bottom - range.top + 1, range.right - range.left + 1};
    // There is one range per top-left cell: a second call with the same corner replaces the first.
    for (CCover& c : row.covers)
        if (c.col == range.left) {
            c = cover;
            m_maxCoverRows = std::max(m_maxCoverRows, cover.rows);
            return;
        }
    row.covers.push_back(cover);
    // The maximum is only ever raised. After a tall range gives way to a shorter one it is still
    // an upper bound and merely lengthens the search.
    m_maxCoverRows = std::max(m_maxCoverRows, cover.rows);
}

std::optional<CRange> CGrid::CoveringRange(int r, int c) const
{
    if (r < 1 || r > RowCount()) return std::nullopt;
    // A range that reaches r cannot start higher than this: with a maximum of 3, row 10 needs rows
    // 8 to 10. Without ranges the maximum is 0 and the loop does not run.
    const int first = std::max(1, r - m_maxCoverRows + 1);
    for (int top = r; top >= first; --top)
        for (const CCover& cover : m_rows[static_cast<size_t>(top - 1)].covers) {
            const CRange range{top, cover.col, top + cover.rows - 1, cover.col + cover.cols - 1};
            if (range.Contains(r, c)) return range;
        }
    return std::nullopt;
}

std::vector<CRange> CGrid::CoveredRanges() const
{
    std::vector<CRange> out;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int top = static_cast<int>(i) + 1;
        for (const CCover& cover : m_rows[i].covers)
            out.push_back({top, cover.col, top + cover.rows - 1, cover.col + cover.cols - 1});
    }
    return out;
}

void CGrid::HiddenColumns(int r, std::vector<char>& hidden) const
{
    hidden.assign(static_cast<size_t>(m_cols), 0);
    if (r < 1 || r > RowCount()) return;
    const int first = std::max(1, r - m_maxCoverRows + 1);
    for (int top = first; top <= r; ++top)
        for (const CCover& cover : m_rows[static_cast<size_t>(top - 1)].covers) {
            if (top + cover.rows - 1 < r) continue;
            // For a range over rows 1 to 3 and columns 1 to 2, row 1 hides column 2, while rows 2
            // and 3 hide both. The test against m_cols matters when the grid was narrowed after
            // the range was set.
            for (int c = cover.col; c < cover.col + cover.cols && c <= m_cols; ++c)
                if (top != r || c != cover.col) hidden[static_cast<size_t>(c - 1)] = 1;
        }
}

void CGrid::SetColWidth(int c, int points)
{
    if (c < 1) return;
    if (m_colWidths.size() < static_cast<size_t>(c)) m_colWidths.resize(static_cast<size_t>(c), 0);
    m_colWidths[static_cast<size_t>(c - 1)] = points;
}

int CGrid::ColWidth(int c) const
{
    const int w = (c >= 1 && static_cast<size_t>(c) <= m_colWidths.size()) ? m_colWidths[static_cast<size_t>(c - 1)] : 0;
    return w > 0 ? w : m_defaultColWidth;
}

void CGrid::SetRowHeight(int r, int points)
{
    if (r < 1) return;
    if (r > RowCount()) SetRowCount(r);
    m_rows[static_cast<size_t>(r - 1)].height = points;
}

int CGrid::RowHeight(int r) const
{
    const int h = (r >= 1 && r <= RowCount()) ? m_rows[static_cast<size_t>(r - 1)].height : 0;
    return h > 0 ? h : m_defaultRowHeight;
}

} // namespace vidi::grid
