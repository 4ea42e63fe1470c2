// Small helpers to author layouts as readable tables.
#pragma once

#include "grid/grid.h"

#include <initializer_list>

namespace vidi::grid::kit {

// The base style of report pages: Arial 8 point, read-only static text, centred vertically.
CCellStyle PageStyle();

struct CLabel {
    int row, col;
    const char* text;
    int pointSize = 0; // 0: the page's size
    bool bold = true;
};

// Writes fixed labels as bold (by default) static text, left-aligned.
void PutLabels(CGrid& grid, std::initializer_list<CLabel> labels);
// Sets the widths of columns 1, 2, ... in points.
void PutColumnWidths(CGrid& grid, std::initializer_list<int> widths);
// The title picture covering (1,1)-(3,2), centred.
void PutTitlePicture(CGrid& grid);
// The title picture with the captions of rows 4 and 5 under it ((r,1)-(r,2), centred).
void PutTitleBlock(CGrid& grid);
// Page header "$D" left and `right` right; footer as given.
void PutDateAndPageHeader(CGrid& grid, const char* right);

} // namespace vidi::grid::kit
