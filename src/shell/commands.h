// Command numbers of the desktop program's menus, toolbar and page list. They never move:
// pages post them to each other and the page list items carry them.
#pragma once

#include "views/page_registry.h"

namespace vidi::shell {

namespace cmd {
constexpr int kGeneralOptions = 32773;
constexpr int kPageGeneral = views::kPageGeneral;
constexpr int kPagePeriodic = views::kPagePeriodic;
constexpr int kPageSession = views::kPageSession;
constexpr int kPageAlarms = views::kPageAlarms;
constexpr int kPageCharts = views::kPageCharts;
constexpr int kNotes = 32779;
constexpr int kMail = 32780;
constexpr int kPassword = 32782;
constexpr int kUpdateGeneral = 32783;
constexpr int kUpdatePeriodic = 32784;
constexpr int kUpdateSession = 32785;
constexpr int kPageOptions = views::kPageOptions;
constexpr int kExportFile = 32788;
constexpr int kChartFirst = 32789;  // range 32789 .. 32796 of the View, Charts submenu
constexpr int kChartLast = 32796;
constexpr int kShortcutButtons = 32797;
constexpr int kZoomOut = 53506;
} // namespace cmd

// The pages and the single-sensor chart commands of the View, Charts submenu come from
// the page registry.
using views::CPageRow;
using views::kPageRows;
using views::SensorChartCommand;
using views::SensorOfChartCommand;

} // namespace vidi::shell
