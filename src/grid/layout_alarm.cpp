// "ALARM_OGL" and "ALARMS_OGL": the alarm pages (the second with response factors).
#include "grid/layout_kit.h"
#include "grid/layouts.h"

namespace vidi::grid {
namespace {

CGrid AlarmBase(int rows)
{
    CGrid g(rows, 8);
    CCellStyle base = kit::PageStyle();
    base.hAlign = HAlign::Centre;
    base.enabled = false;
    g.SetDefaultStyle(base);
    kit::PutColumnWidths(g, {40, 40, 62, 62, 62, 62, 56, 56});
    g.SetDefaultRowHeight(16);
    kit::PutDateAndPageHeader(g, "$P / $N");
    return g;
}

} // namespace

CGrid AlarmLayout() { return AlarmBase(26); }

CGrid AlarmRFLayout()
{
    CGrid g = AlarmBase(151);
    // The response factor block's labels ("Response", "Defined") and gas tags of eight
    // letters ("ISOBUTYL") need wider first columns than the alarm block.
    kit::PutColumnWidths(g, {60, 62, 62, 62, 62, 62, 56, 56});
    kit::PutLabels(g, {
        {30, 1, "Response"}, {30, 2, "Factors"}, {30, 3, "Revison:"}, {30, 5, "Default:"}, {30, 7, "User:"},
        {36, 1, "User"}, {37, 1, "Defined"}, {49, 1, "Factory"}, {50, 1, "Defaults"},
    });
    for (int r : {36, 49}) {
        kit::PutLabels(g, {{r, 2, "Gas Tag"}, {r, 3, "9.8 Bulb RF"}, {r, 4, "10.6 Bulb RF"}, {r, 5, "11.7 Bulb RF"}});
        g.SetBorder(CRange{r, 2, r, 5}, Side::Bottom, Pen::Solid);
    }
    g.SetBorder(CRange{30, 1, 30, 8}, Side::Top, Pen::Solid);
    return g;
}

} // namespace vidi::grid
