// What the datalog report pages share in their look: the heading blue, the green of
// tagged and atmospheric values, and the dotted boxes of the cells of a log's table.
#pragma once

#include "grid/cell_style.h"

namespace vidi::views {

constexpr grid::CColour kHeadingBlue{0, 0, 160};
constexpr grid::CColour kReportGreen{0, 128, 0};

// A cell of the table: dotted on the right and at the bottom.
inline void DottedBox(grid::CCellStyle& s)
{
    s.SetBorder(grid::Side::Right, grid::Pen::Dotted).SetBorder(grid::Side::Bottom, grid::Pen::Dotted);
}
// A cell of the table's first column: dotted on the left as well.
inline void DottedBoxWithLeft(grid::CCellStyle& s)
{
    s.SetBorder(grid::Side::Left, grid::Pen::Dotted);
    DottedBox(s);
}

} // namespace vidi::views
