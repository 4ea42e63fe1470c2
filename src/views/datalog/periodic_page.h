// The Periodic Data Log page: header block, one column pair per installed sensor and one
// row per shown entry of the periodic datalog.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"

#include <vector>

namespace vidi::views {

// Sensor slots that get a column pair, in column order (the first pair at column 3).
std::vector<int> PeriodicSensorSlots(const CSentrova& record);
// The slot whose pair is headed "Min"/"Max": for class '4' the sensor named "O2" (any
// case), for every other class slot 1; -1 when class '4' has no such sensor.
int PeriodicOxygenSlot(const CSentrova& record);

// Writes the page into `grid` (normally the "PERIODIC_OGL" layout).
void FillPeriodicGrid(grid::CGrid& grid, const CSentrova& record);
// The layout filled from the record.
grid::CGrid BuildPeriodicPage(const CSentrova& record);

} // namespace vidi::views
