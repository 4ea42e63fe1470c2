/*
 * Writes the parts that page layouts share into a grid through its public setters. Style changes
 * are edits of what a cell already has, so a layout sets its default style first and calls these
 * helpers afterwards.
 */
#include "grid/layout_kit.h"

#include "grid/layouts.h"

namespace vidi::grid::kit {

CCellStyle PageStyle()
{
    CCellStyle s;
    s.fontFamily = "Arial";
    s.pointSize = 8;
    s.control = Control::StaticText;
    s.readOnly = true;
    s.vAlign = VAlign::Centre;
    return s;
}

void PutLabels(CGrid& grid, std::initializer_list<CLabel> labels)
{
    for (const CLabel& l : labels) {
        grid.SetValue(l.row, l.col, l.text);
        // Alignment is left as it is, so captions written after PutTitleBlock stay centred in rows
        // 4 and 5.
        grid.ModifyStyle(l.row, l.col, [&](CCellStyle& s) {
            s.bold = l.bold;
            s.control = Control::StaticText;
            s.readOnly = true;
            if (l.pointSize) s.pointSize = l.pointSize;
        });
    }
}

void PutColumnWidths(CGrid& grid, std::initializer_list<int> widths)
{
    int c = 1;
    // The place in the list is the column number. A second call overwrites the first, and columns
    // past the list keep their width.
    for (int w : widths) grid.SetColWidth(c++, w);
}

void PutTitlePicture(CGrid& grid)
{
    grid.SetCovered({1, 1, 3, 2});
    grid.SetValue(1, 1, kTitleBitmap);
    grid.ModifyStyle(1, 1, [](CCellStyle& s) {
        s.control = Control::Bitmap;
        s.hAlign = HAlign::Centre;
        s.vAlign = VAlign::Centre;
    });
}

void PutTitleBlock(CGrid& grid)
{
    PutTitlePicture(grid);
    for (int r : {4, 5}) {
        grid.SetCovered({r, 1, r, 2});
        grid.ModifyStyle(r, 1, [](CCellStyle& s) { s.hAlign = HAlign::Centre; });
    }
}

void PutDateAndPageHeader(CGrid& grid, const char* right)
{
    grid.PrintHeader().left.text = "$D";
    grid.PrintHeader().right.text = right;
}

} // namespace vidi::grid::kit
