// "PERIODIC_OGL" and "SESSION_OGL": the datalog pages.
#include "grid/layout_kit.h"
#include "grid/layouts.h"

namespace vidi::grid {
namespace {

// The captions at (4, 1) and (5, 1) land in the top-left cells of the ranges that PutTitleBlock
// covers, so each shows across columns 1 and 2.
void PutHeaderLabels(CGrid& g)
{
    kit::PutTitleBlock(g);
    kit::PutLabels(g, {
        {1, 3, "ID:"}, {2, 3, "Date:"}, {3, 3, "Name:"}, {4, 1, "Marovent Sentrova", 11},
        {4, 3, "Battery Type:"}, {5, 1, "Personal Alarm", 12}, {5, 3, "Serial Number:"},
        {6, 3, "Model Number:", 8}, {7, 3, "Firmware Version:"},
    });
}

} // namespace

CGrid PeriodicLayout()
{
    CGrid g(30, 13);
    g.SetDefaultStyle(kit::PageStyle());
    // One width for each of the 13 columns, 556 points in all; a column left out would take the
    // grid's default width.
    kit::PutColumnWidths(g, {58, 58, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 20});
    g.SetDefaultRowHeight(13);
    PutHeaderLabels(g);
    kit::PutLabels(g, {{9, 1, "Periodic Data Log", 10}});
    kit::PutDateAndPageHeader(g, "$P / $N");
    return g;
}

CGrid SessionLayout()
{
    CGrid g(30, 10);
    g.SetDefaultStyle(kit::PageStyle());
    kit::PutColumnWidths(g, {58, 58, 70, 56, 46, 46, 50, 44, 72, 20});
    g.SetDefaultRowHeight(13);
    PutHeaderLabels(g);
    kit::PutDateAndPageHeader(g, "$P/$N");
    // "$R" becomes the report's title when the page is printed, here bold at 16 points.
    g.PrintFooter().centre = {"$R", true, 16};
    return g;
}

} // namespace vidi::grid
