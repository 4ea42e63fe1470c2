// Which cell draws which border line, and how far a long text runs to the right.
#include "grid/qt/cell_painter.h"

#include <gtest/gtest.h>

namespace vidi::grid {
namespace {

TEST(CellPainter, EachSharedEdgeIsDrawnOnceByTheCellLeftOrAbove)
{
    CGrid grid(6, 4);
    grid.SetBorder(1, 1, Side::Left, Pen::Solid);
    grid.SetBorder(2, 2, Side::Left, Pen::Dotted);
    grid.SetBorder(2, 1, Side::Right, Pen::Solid); // the stronger pen wins
    grid.SetCovered({3, 1, 3, 2});
    grid.SetBorder(4, 2, Side::Top, Pen::Solid);   // under the covered range's second column
    grid.SetBorder(4, 1, Side::Bottom, Pen::Dotted);
    grid.SetBorder(5, 3, Side::Top, Pen::Dotted);

    struct Case {
        CRange range;
        bool firstRow;
        Pen left, top, right, bottom;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, true, Pen::Solid, Pen::None, Pen::None, Pen::None},
        {{2, 1, 2, 1}, false, Pen::None, Pen::None, Pen::Solid, Pen::None},
        {{2, 2, 2, 2}, false, Pen::None, Pen::None, Pen::None, Pen::None}, // its left edge is (2,1)'s
        {{3, 1, 3, 2}, false, Pen::None, Pen::None, Pen::None, Pen::Solid},
        {{4, 3, 4, 3}, false, Pen::None, Pen::None, Pen::None, Pen::Dotted},
        {{5, 1, 5, 1}, true, Pen::None, Pen::Dotted, Pen::None, Pen::None}, // first row of a printed page
        {{5, 1, 5, 1}, false, Pen::None, Pen::None, Pen::None, Pen::None},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.range.top << "," << k.range.left << " first " << k.firstRow);
        const CEdgePens pens = EdgePens(grid, k.range, k.firstRow);
        EXPECT_EQ(pens.left, k.left);
        EXPECT_EQ(pens.top, k.top);
        EXPECT_EQ(pens.right, k.right);
        EXPECT_EQ(pens.bottom, k.bottom);
    }
}

TEST(CellPainter, LongTextRunsOverEmptyCellsOnly)
{
    CGrid grid(3, 8);
    grid.SetValue(1, 1, "Atmospheric Reading");
    grid.SetValue(1, 4, "x");
    grid.SetValue(2, 1, "centred");
    grid.ModifyStyle(2, 1, [](CCellStyle& s) { s.hAlign = HAlign::Centre; });
    grid.SetValue(3, 1, "covered");
    grid.SetCovered({3, 1, 3, 2});
    auto ten = [](int) { return 10.0; };

    EXPECT_EQ(SpillEnd(grid, 1, 1, 8, ten), 1);  // fits
    EXPECT_EQ(SpillEnd(grid, 1, 1, 25, ten), 3); // needs three columns
    EXPECT_EQ(SpillEnd(grid, 1, 1, 90, ten), 3); // stops before (1,4)
    EXPECT_EQ(SpillEnd(grid, 2, 1, 90, ten), 1); // centred text stays in its cell
    EXPECT_EQ(SpillEnd(grid, 3, 1, 90, ten), 1); // so does a covered cell

    EXPECT_EQ(SpillSource(grid, 1, 2), 1);
    EXPECT_EQ(SpillSource(grid, 1, 3), 1);
    EXPECT_EQ(SpillSource(grid, 1, 4), 0); // has its own text
    EXPECT_EQ(SpillSource(grid, 1, 5), 4);
    EXPECT_EQ(SpillSource(grid, 2, 2), 0);
    EXPECT_EQ(SpillSource(grid, 3, 3), 0);

    // A cell with a control takes no text from the left.
    grid.ModifyStyle(1, 3, [](CCellStyle& s) { s.control = Control::CheckBox; });
    EXPECT_EQ(SpillEnd(grid, 1, 1, 90, ten), 2);
    EXPECT_EQ(SpillSource(grid, 1, 3), 0);
}

} // namespace
} // namespace vidi::grid
