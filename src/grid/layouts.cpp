/*
 * Finds a page layout by its exact, case-sensitive name in a table of builder functions. A grid is
 * built only when its name matches, and every call builds a fresh one that the caller may fill.
 */
#include "grid/layouts.h"

namespace vidi::grid {
namespace {

struct CLayoutRow {
    std::string_view name;
    CGrid (*make)();
};

const CLayoutRow kLayouts[] = {
    {kReportLayout, ReportLayout},   {kPeriodicLayout, PeriodicLayout}, {kSessionLayout, SessionLayout},
    {kAlarmLayout, AlarmLayout},     {kAlarmRFLayout, AlarmRFLayout},   {kChartLayout, ChartLayout},
    {kChartOLayout, ChartOLayout},
};

} // namespace

std::optional<CGrid> LoadLayout(std::string_view name)
{
    for (const CLayoutRow& row : kLayouts)
        if (row.name == name) return row.make();
    return std::nullopt;
}

CGrid LayoutOrEmpty(std::string_view name)
{
    std::optional<CGrid> g = LoadLayout(name);
    return g ? std::move(*g) : CGrid{};
}

} // namespace vidi::grid
