/*
 * Exercises the grid that holds report pages: its text export, heading rows, covered ranges,
 * shared styles and texts, page tokens and the built-in layouts. Cells are set through CGrid,
 * whose rows and columns count from 1, and read back directly or as one string from ExportText.
 * Inserting rows has to shift everything tied to a row number, and a copied grid has to live on
 * without its source. Literal expected strings pin the export, so a change in escaping or
 * separators shows up here.
 */
#include "data/spreadsheet_text.h"
#include "grid/grid.h"
#include "grid/grid_export.h"
#include "grid/layouts.h"

#include <gtest/gtest.h>

#include <memory>

namespace vidi::grid {
namespace {

TEST(Grid, ExportWritesEveryCellWithTabsAndCrLf)
{
    // Tabs stand between cells and not after the last, so three columns give two tabs even where
    // the cells are empty. A tab inside a cell is written as a backslash and a t, which keeps it
    // from being read as a separator.
    CGrid g(2, 3);
    g.SetValue(1, 1, kTitleBitmap);
    g.SetValue(1, 3, "a\tb");
    // Holds all three kinds of line break; each becomes one space, and CR LF counts as a single
    // break.
    g.SetValue(2, 2, "line1\nline2\r\nline3\rx");
    EXPECT_EQ(ExportText(g), "#BMP(\"ORDASKTITLE2\")\t\ta\\tb\r\n\tline1 line2 line3 x\t\r\n");
}

TEST(SpreadsheetText, AFieldThatWouldRunAsAFormulaGetsAnApostrophe)
{
    // A field starting with =, +, -, @, tab or CR is quoted unless it reads as a complete number
    // or is dashes only. So -2E+5 stays as it is while -1e, whose exponent has no digits, is
    // quoted, as is -inf. A leading space does not trigger quoting.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"=1+2", "'=1+2"},         {"+SUM(1)", "'+SUM(1)"}, {"-2+3", "'-2+3"},   {"@SUM(1)", "'@SUM(1)"},
        {"=CMD|'/C", "'=CMD|'/C"}, {"\tx", "'\tx"},       {"\r=1", "'\r=1"}, {"=", "'="},
        {"-", "-"},                {"---", "---"},          {"-1e", "'-1e"},     {"+.", "'+."},
        {"-inf", "'-inf"},         {"- 2", "'- 2"},         {"-2.5", "-2.5"},    {"+3", "+3"},
        {"-.5", "-.5"},            {"1e-3", "1e-3"},        {"-2E+5", "-2E+5"},  {"20.9", "20.9"},
        {"", ""},                  {"QUINT 7", "QUINT 7"},  {"a=b", "a=b"},      {" =1", " =1"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpreadsheetSafe(c.in), c.out) << c.in;
}

TEST(Grid, ExportNeutralisesFormulasButKeepsNumbers)
{
    CGrid g(1, 4);
    g.SetValue(1, 1, "=1+2");
    g.SetValue(1, 2, "-12.5");
    // The apostrophe is decided on the raw text, before the tab is escaped. In the other order the
    // field would start with a backslash and the leading tab would go unnoticed.
    g.SetValue(1, 3, "\t@x");
    g.SetValue(1, 4, "---");
    EXPECT_EQ(ExportText(g), "'=1+2\t-12.5\t'\\t@x\t---\r\n");
}

TEST(Grid, ExportToAFolderThatDoesNotExistFails)
{
    CGrid g(1, 1);
    EXPECT_FALSE(ExportTextFile(g, "/nonexistent-folder/x/out.txt"));
}

// A heading serves the rows after its own last row, up to and including the last row of the next
// block. With blocks 3-4 and 20-21, row 5 gets the first, rows 20 and 21 still do, and row 22 is
// the first to get the second.
TEST(Grid, HeadingRowsHoldForTheRowsBelowThemUntilTheNextBlock)
{
    CGrid g(40, 3);
    g.AddHeadingRows(3, 4);
    g.AddHeadingRows(20, 21);
    g.AddHeadingRows(10, 12); // out of order: refused
    ASSERT_EQ(g.HeadingRows().size(), 2u);
    const struct {
        int row;
        int first; // 0: none
    } cases[] = {{1, 0}, {3, 0}, {4, 0}, {5, 3}, {19, 3}, {20, 3}, {21, 3}, {22, 20}, {40, 20}};
    for (const auto& c : cases) {
        const CGrid::CRowSpan* h = g.HeadingFor(c.row);
        EXPECT_EQ(h ? h->first : 0, c.first) << c.row;
    }
    // Rows inserted above a block move it.
    g.InsertRows(1, 2);
    EXPECT_EQ(g.HeadingRows()[0], (CGrid::CRowSpan{5, 6}));
    EXPECT_EQ(g.HeadingRows()[1], (CGrid::CRowSpan{22, 23}));
}

TEST(Grid, CoveredRangesMoveWithInsertedRows)
{
    CGrid g(10, 5);
    // The order is top, left, bottom, right: rows 2 to 4, columns 2 to 3.
    g.SetCovered({2, 2, 4, 3});
    g.SetCovered({6, 1, 6, 2});
    EXPECT_EQ(g.CoveringRange(3, 3), (CRange{2, 2, 4, 3}));
    EXPECT_FALSE(g.CoveringRange(5, 2).has_value());
    g.SetValue(6, 1, "kept");
    // Two rows go in at row 5, so the range ending at row 4 stays put while row 6, with its value
    // and its range, becomes row 8.
    g.InsertRows(5, 2);
    EXPECT_EQ(g.RowCount(), 12);
    EXPECT_EQ(g.Value(8, 1), "kept");
    EXPECT_EQ(g.CoveringRange(8, 2), (CRange{8, 1, 8, 2}));
    EXPECT_EQ(g.CoveredRanges().size(), 2u);
}

TEST(Grid, StylesAreSharedAndChangesStayLocal)
{
    CGrid g(3, 3);
    g.SetBorder(1, 1, Side::Bottom, Pen::Dotted);
    g.SetBorder(2, 2, Side::Bottom, Pen::Dotted);
    EXPECT_EQ(g.StyleIdAt(1, 1), g.StyleIdAt(2, 2));
    EXPECT_EQ(g.Style(1, 1).Border(Side::Bottom), Pen::Dotted);
    EXPECT_EQ(g.Style(1, 2).Border(Side::Bottom), Pen::None);
    // Two entries are the plain style and the dotted one; the second SetBorder reused the first
    // one's entry.
    EXPECT_EQ(g.Styles().Size(), 2u);
}

// Equal texts are kept once; a copy of a grid keeps its own texts, and cells of either
// read and take texts after the other has gone or changed.
TEST(Grid, TextsAreSharedAndACopyStandsAlone)
{
    const std::string longText(200, 'x'); // beyond any short-string buffer
    auto source = std::make_unique<CGrid>(3, 2);
    for (int r = 1; r <= 3; ++r) {
        source->SetValue(r, 1, "12-14-2026");
        source->SetValue(r, 2, longText);
    }
    // Compares the stored text references rather than the characters, which is what shows that
    // equal texts share one entry.
    EXPECT_EQ(source->Cell(1, 1).text, source->Cell(3, 1).text);
    EXPECT_EQ(source->Cell(2, 2).text, source->Cell(3, 2).text);
    EXPECT_EQ(source->Value(3, 2), longText);

    CGrid copy = *source;
    source->SetValue(1, 1, "changed");
    source.reset();
    EXPECT_EQ(copy.Value(1, 1), "12-14-2026");
    EXPECT_EQ(copy.Value(3, 2), longText);
    copy.SetValue(1, 2, longText); // found again in the copy's own table
    EXPECT_EQ(copy.Cell(1, 2).text, copy.Cell(2, 2).text);
    // Each number is a new text, so the table has to grow many times over; the entry used by row 3
    // must still read correctly afterwards.
    for (int n = 0; n < 5000; ++n) copy.SetValue(2, 1, std::to_string(n)); // the table grows
    EXPECT_EQ(copy.Value(3, 1), "12-14-2026");
    EXPECT_EQ(copy.Value(2, 1), "4999");
    copy.SetValue(2, 1, "");
    EXPECT_EQ(copy.Cell(2, 1).text, kEmptyText);
}

TEST(Grid, PageTokensExpand)
{
    const CPageContext ctx{"12-13-2026", 3, 9, "p00012345"};
    EXPECT_EQ(ExpandPageTokens("$D", ctx), "12-13-2026");
    EXPECT_EQ(ExpandPageTokens("$P / $N", ctx), "3 / 9");
    // A doubled dollar gives a single one, and an unknown token such as $x is left as written.
    EXPECT_EQ(ExpandPageTokens("$R costs $$5 $x", ctx), "p00012345 costs $5 $x");
}

TEST(Layouts, SizesLabelsAndHeaders)
{
    struct Case {
        std::string_view name;
        int rows, cols;
        int labelRow, labelCol;
        const char* label;
        const char* headerRight;
    };
    const Case cases[] = {
        {kPeriodicLayout, 30, 13, 9, 1, "Periodic Data Log", "$P / $N"},
        {kSessionLayout, 30, 10, 6, 3, "Model Number:", "$P/$N"},
        {kReportLayout, 48, 11, 26, 7, "Alarm Status", "$P / $N"},
        {kAlarmRFLayout, 151, 8, 30, 3, "Revison:", "$P / $N"},
        {kChartLayout, 61, 10, 23, 1, "Full Scale:", "$P / $N"},
        {kChartOLayout, 61, 10, 35, 8, "Last Calibration Date:", "$P / $N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        std::optional<CGrid> g = LoadLayout(c.name);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->RowCount(), c.rows);
        EXPECT_EQ(g->ColCount(), c.cols);
        EXPECT_EQ(g->Value(c.labelRow, c.labelCol), c.label);
        EXPECT_EQ(g->Style(c.labelRow, c.labelCol).fontFamily, "Arial");
        EXPECT_EQ(g->PrintHeader().left.text, "$D");
        EXPECT_EQ(g->PrintHeader().right.text, c.headerRight);
    }
    // The ASSERT in the loop ends the test if a layout fails to load, so these dereferences are
    // reached only after both names have loaded once.
    const CGrid session = *LoadLayout(kSessionLayout);
    EXPECT_EQ(session.PrintFooter().centre, (CPageText{"$R", true, 16}));
    const CGrid periodic = *LoadLayout(kPeriodicLayout);
    EXPECT_EQ(periodic.Style(4, 1).pointSize, 11);
    EXPECT_EQ(periodic.Style(5, 1).pointSize, 12);
    EXPECT_TRUE(periodic.Style(6, 3).bold);
    EXPECT_FALSE(LoadLayout("NOPE_OGL").has_value());
}

} // namespace
} // namespace vidi::grid

namespace vidi::grid {
namespace {

TEST(Grid, ExportWritesCellsHiddenUnderACoveredRangeAsEmptyFields)
{
    CGrid g(3, 3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) g.SetValue(r, c, std::to_string(r) + std::to_string(c));
    // Only the top left cell, 12, keeps its text. Cells 13, 22 and 23 export as empty fields with
    // their tabs, so later columns stay aligned.
    g.SetCovered({1, 2, 2, 3});
    EXPECT_EQ(ExportText(g), "11\t12\t\r\n21\t\t\r\n31\t32\t33\r\n");
}

} // namespace
} // namespace vidi::grid
