// The General Information page: identity, options, a column per sensor and the alarm
// settings of every sensor, on the "REPORT_OGL" layout adapted to the instrument class.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"

namespace vidi::views {

void FillReportGrid(grid::CGrid& grid, const CSentrova& record);
grid::CGrid BuildReportPage(const CSentrova& record);

} // namespace vidi::views
