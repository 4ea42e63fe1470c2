// The page layouts: size, column widths, row heights, fonts, fixed labels and print
// header/footer of every report page, before a page builder writes the values.
#pragma once

#include "grid/grid.h"

#include <optional>
#include <string_view>

namespace vidi::grid {

inline constexpr std::string_view kReportLayout = "REPORT_OGL";
inline constexpr std::string_view kPeriodicLayout = "PERIODIC_OGL";
inline constexpr std::string_view kSessionLayout = "SESSION_OGL";
inline constexpr std::string_view kAlarmLayout = "ALARM_OGL";
inline constexpr std::string_view kAlarmRFLayout = "ALARMS_OGL";
inline constexpr std::string_view kChartLayout = "CHART_OGL";
inline constexpr std::string_view kChartOLayout = "CHARTO_OGL";

// The value of the title picture cell: the grid's bitmap syntax with the picture's name.
inline constexpr const char* kTitleBitmap = "#BMP(\"ORDASKTITLE2\")";

// The named layout; nullopt for a name we do not have (a page then starts empty).
std::optional<CGrid> LoadLayout(std::string_view name);

// A layout by name, or an empty grid for an unknown name.
CGrid LayoutOrEmpty(std::string_view name);

CGrid ReportLayout();
CGrid PeriodicLayout();
CGrid SessionLayout();
CGrid AlarmLayout();
CGrid AlarmRFLayout();
CGrid ChartLayout();
CGrid ChartOLayout();

} // namespace vidi::grid
