// The Session Data Log page: header block and, for every session shown in the report, a
// block with the session header, its status rows and, as the report settings choose, its
// gas readings, atmospheric readings and events.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"

namespace vidi::views {

// Which record kinds the page shows (copied from the record when the page is built).
struct CSessionReportItems {
    bool gas = true, events = true, atmospheric = true;
};

void FillSessionGrid(grid::CGrid& grid, const CSentrova& record, const CSessionReportItems& items);
// The "SESSION_OGL" layout filled from the record and its report settings.
grid::CGrid BuildSessionPage(const CSentrova& record);

} // namespace vidi::views
