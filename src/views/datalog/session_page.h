// The Session Data Log page: header block and, for every session shown in the report, a
// block with the session header, its status rows and, as the report settings choose, its
// gas readings, atmospheric readings and events.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"

#include <vector>

namespace vidi::views {

// Which record kinds the page shows (copied from the record when the page is built).
struct CSessionReportItems {
    bool gas = true, events = true, atmospheric = true;
};

// A row of the page that shows a session event: the event's number, counting the events of
// all sessions from 1 (as `vidi dump` and the incident view number them).
struct CSessionEventRow {
    int row = 0;
    int number = 0;
    bool operator==(const CSessionEventRow&) const = default;
};

// With `alarmRows`, the rows of the alarm events are listed there.
void FillSessionGrid(grid::CGrid& grid, const CSentrova& record, const CSessionReportItems& items,
                     std::vector<CSessionEventRow>* alarmRows = nullptr);
// The "SESSION_OGL" layout filled from the record and its report settings.
grid::CGrid BuildSessionPage(const CSentrova& record);
// The same, listing the rows of the alarm events in `alarmRows`.
grid::CGrid BuildSessionPage(const CSentrova& record, std::vector<CSessionEventRow>& alarmRows);

} // namespace vidi::views
