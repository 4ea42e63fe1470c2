// Command numbers of the desktop program's menus, toolbar and page list. They never move:
// pages post them to each other and the page list items carry them.
#pragma once

namespace vidi::shell {

namespace cmd {
constexpr int kGeneralOptions = 32773;
constexpr int kPageGeneral = 32774;
constexpr int kPagePeriodic = 32775;
constexpr int kPageSession = 32776;
constexpr int kPageAlarms = 32777;
constexpr int kPageCharts = 32778;
constexpr int kNotes = 32779;
constexpr int kMail = 32780;
constexpr int kPassword = 32782;
constexpr int kUpdateGeneral = 32783;
constexpr int kUpdatePeriodic = 32784;
constexpr int kUpdateSession = 32785;
constexpr int kPageOptions = 32786;
constexpr int kReportOptions = 32787;
constexpr int kExportFile = 32788;
constexpr int kChartFirst = 32789;  // range 32789 .. 32796 of the View, Charts submenu
constexpr int kChartLast = 32796;
constexpr int kShortcutButtons = 32797;
constexpr int kZoomOut = 53506;
constexpr int kZoomOutAll = 53511;
} // namespace cmd

// The single-sensor chart command of sensor 1..5 (View, Charts, items 1 to 5).
constexpr int SensorChartCommand(int sensorNumber)
{
    return sensorNumber == 1 ? 32789 : 32791 + sensorNumber;
}
// Sensor number 1..5 of a single-sensor chart command, 0 for other commands.
constexpr int SensorOfChartCommand(int command)
{
    if (command == 32789) return 1;
    if (command >= 32793 && command <= 32796) return command - 32791;
    return 0;
}

} // namespace vidi::shell
