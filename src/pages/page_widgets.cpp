// The widget maker of every page that has a widget, by page command. A page room adds
// its row here when its widget is ready; until then the page shows its title.
#include "pages/alarms/alarm_page.h"
#include "pages/charts/chart_page_widget.h"
#include "pages/exposure/exposure_page_widget.h"
#include "pages/grid_page.h"
#include "pages/options/options_page.h"
#include "pages/page_factory.h"
#include "views/page_registry.h"

namespace vidi::pages {
namespace {

struct CPageWidgetRow {
    int command;
    PageWidgetMaker make;
};

const CPageWidgetRow kPageWidgets[] = {
    {views::kPageGeneral, MakeGridPage},
    {views::kPagePeriodic, MakeGridPage},
    {views::kPageSession, MakeGridPage},
    {views::kPageCharts, MakeChartPage},
    {views::kPageExposure, MakeExposurePage},
    {views::kPageAlarms, MakeAlarmPage},
    {views::kPageOptions, MakeOptionsPage},
};

} // namespace

PageWidgetMaker WidgetMakerOf(int command)
{
    const views::CPageRow* row = views::PageRulesOf(command);
    if (!row) return nullptr;
    for (const CPageWidgetRow& widget : kPageWidgets)
        if (widget.command == row->command) return widget.make;
    return nullptr;
}

} // namespace vidi::pages
