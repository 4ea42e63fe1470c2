// The chart pages in a document window: the Charts page (32778) and the single-sensor
// charts, each held with its print, export, Chart Options and zoom commands.
#pragma once

#include "pages/page_host.h"

class QWidget;

namespace vidi::pages {

// The widget of the Charts page or of a single-sensor chart command.
QWidget* MakeChartPage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
