// The chart pages in a document window: the Charts page and the single-sensor charts, with
// their print, export, Chart Options and zoom commands.
#pragma once

class QWidget;

namespace vidi::shell {

class CVellDoc;

// The page of `command` (32778 or a single-sensor chart command) of `doc`.
QWidget* CreateChartPage(int command, CVellDoc& doc, QWidget* parent);

} // namespace vidi::shell
