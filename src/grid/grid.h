// The page model: a grid of cells (value text, style, control, tooltip) with covered
// ranges, column widths, row heights and the print header and footer. Every report page
// is built into one; a widget renders it and the text export writes it. Rows and columns
// count from 1. A cell holds the numbers of its text and style in the grid's tables, so a
// page of many thousand rows keeps each distinct text and style once.
#pragma once

#include "grid/cell_style.h"
#include "grid/text_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vidi::grid {

// A block of cells, inclusive on every side.
struct CRange {
    int top = 1, left = 1, bottom = 1, right = 1;
    bool Contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
    bool operator==(const CRange&) const = default;
};

struct CCell {
    TextId text = kEmptyText;
    StyleId style = kDefaultStyle;
};

// One part of a print header or footer; the text may hold the tokens of ExpandPageTokens.
struct CPageText {
    std::string text;
    bool bold = false;
    int pointSize = 0; // 0: the grid's default size
    bool operator==(const CPageText&) const = default;
};
struct CPageBand {
    CPageText left, centre, right;
    bool Empty() const { return left.text.empty() && centre.text.empty() && right.text.empty(); }
};

// What the page tokens stand for when a page is printed.
struct CPageContext {
    std::string date;  // $D
    int page = 1;      // $P
    int pageCount = 1; // $N
    std::string title; // $R: the report's title (the document name)
};
// Replaces $D, $P, $N and $R; "$$" gives one '$'; any other '$' stays as it is.
std::string ExpandPageTokens(std::string_view text, const CPageContext& context);

class CGrid {
public:
    CGrid(int rows = 0, int cols = 0);

    // --- size ---
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColCount() const { return m_cols; }
    void SetRowCount(int rows);
    void SetColCount(int cols);
    // Inserts `count` empty rows before row `at` (at = RowCount() + 1 appends); rows from
    // `at` on move down with their cells, heights and covered ranges.
    void InsertRows(int at, int count = 1);
    void AppendRows(int count) { InsertRows(RowCount() + 1, count); }
    void Reserve(int rows) { m_rows.reserve(static_cast<size_t>(rows)); }

    // --- cells; reading outside the grid gives an empty default cell ---
    const CCell& Cell(int r, int c) const;
    const std::string& Value(int r, int c) const { return m_texts.Get(Cell(r, c).text); }
    const std::string& Text(TextId id) const { return m_texts.Get(id); }
    const CCellStyle& Style(int r, int c) const { return m_styles.Get(Cell(r, c).style); }
    StyleId StyleIdAt(int r, int c) const { return Cell(r, c).style; }
    // Writers grow the grid when (r, c) lies outside it.
    void SetValue(int r, int c, std::string_view value);
    void SetStyle(int r, int c, StyleId style);
    void SetCell(int r, int c, std::string_view value, StyleId style);
    // A text kept in the grid's table, for a builder that writes it into many cells.
    TextId InternText(std::string_view value) { return m_texts.Intern(value); }
    void SetCellText(int r, int c, TextId text, StyleId style);
    // Changes the style of one cell or of a range through `change`.
    template <typename Fn> void ModifyStyle(int r, int c, Fn&& change)
    {
        CCellStyle s = Style(r, c);
        change(s);
        SetStyle(r, c, m_styles.Intern(s));
    }
    template <typename Fn> void ModifyStyle(const CRange& range, Fn&& change)
    {
        for (int r = range.top; r <= range.bottom; ++r)
            for (int c = range.left; c <= range.right; ++c) ModifyStyle(r, c, change);
    }
    void SetBorder(int r, int c, Side side, Pen pen)
    {
        ModifyStyle(r, c, [&](CCellStyle& s) { s.borders[static_cast<size_t>(side)] = pen; });
    }
    void SetBorder(const CRange& range, Side side, Pen pen)
    {
        ModifyStyle(range, [&](CCellStyle& s) { s.borders[static_cast<size_t>(side)] = pen; });
    }

    // --- styles ---
    CStyleTable& Styles() { return m_styles; }
    const CStyleTable& Styles() const { return m_styles; }
    StyleId Intern(const CCellStyle& style) { return m_styles.Intern(style); }
    // The style every new cell gets (changing it restyles every default cell).
    void SetDefaultStyle(const CCellStyle& style) { m_styles.SetDefault(style); }

    // --- covered (merged) ranges: the top-left cell shows for the whole range ---
    void SetCovered(const CRange& range);
    // The covered range that holds (r, c), if any.
    std::optional<CRange> CoveringRange(int r, int c) const;
    // Every covered range, in row order of their top-left cells.
    std::vector<CRange> CoveredRanges() const;
    // Marks, for row r, the columns whose cells lie under a covered range without being
    // its top-left cell (hidden[c - 1] != 0); `hidden` is sized to the column count.
    void HiddenColumns(int r, std::vector<char>& hidden) const;

    // --- geometry in points (1/72 inch); 0 means the default ---
    void SetColWidth(int c, int points);
    int ColWidth(int c) const;
    void SetRowHeight(int r, int points);
    int RowHeight(int r) const;
    void SetDefaultColWidth(int points) { m_defaultColWidth = points; }
    void SetDefaultRowHeight(int points) { m_defaultRowHeight = points; }
    static int PointsToPixels(int points, int dpi = 96) { return (points * dpi + 36) / 72; }

    // --- heading rows: a block of rows (column headings) that holds for the rows below it
    // until the next block; printing repeats it at the top of every page that continues
    // under it, and the view keeps it in sight while those rows are scrolled ---
    struct CRowSpan {
        int first = 1, last = 1;
        bool operator==(const CRowSpan&) const = default;
    };
    // Blocks are added top to bottom.
    void AddHeadingRows(int first, int last);
    const std::vector<CRowSpan>& HeadingRows() const { return m_headings; }
    // The block in effect for row r: the last one that ends above r; nullptr when none.
    const CRowSpan* HeadingFor(int r) const;

    // --- printing ---
    CPageBand& PrintHeader() { return m_header; }
    const CPageBand& PrintHeader() const { return m_header; }
    CPageBand& PrintFooter() { return m_footer; }
    const CPageBand& PrintFooter() const { return m_footer; }

private:
    struct CCover {
        int col, rows, cols; // left column and size of a range anchored in this row
    };
    struct CRow {
        std::vector<CCell> cells; // may be shorter than the column count: the rest is default
        std::vector<CCover> covers;
        int height = 0;
    };
    CCell& MutableCell(int r, int c);

    std::vector<CRow> m_rows;
    int m_cols = 0;
    int m_maxCoverRows = 0;
    std::vector<int> m_colWidths;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 15;
    CStyleTable m_styles;
    // Every text a cell was given stays here until the grid goes (an edited cell leaves
    // its old text behind; pages are rebuilt, not edited at length).
    CTextTable m_texts;
    CPageBand m_header, m_footer;
    std::vector<CRowSpan> m_headings;
};

} // namespace vidi::grid
