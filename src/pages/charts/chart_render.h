// Pictures of the chart pages without a screen: the "Charts" page or one sensor's chart of
// a record, as PNG or PDF (by the output file's suffix). Used by the vidi-chart tool,
// which `vidi chart` runs.
#pragma once

#include "data/sentrova.h"

#include <QString>

namespace vidi::pages {

// Why a chart picture was not made; text for the user in `error`.
enum class RenderStatus { Ok, NotAvailable, NoPeriodicLog, NoSensor, CannotWrite };

// sensor 0: the "Charts" page; 1..5: that sensor's chart page. Needs a QApplication.
RenderStatus RenderChartPicture(CSentrova& record, int sensor, const QString& path, const QString& title, QString& error);

} // namespace vidi::pages
