/*
 * Holds the table of document pages and answers questions from it. Small adapter functions give
 * the differing page builders one signature, so a table row can point to its builder and a caller
 * gets a CPageContent whichever page it asks for. A row is found by command or by name;
 * ServesClass and HasPageData then tell whether the page suits an instrument class and whether its
 * log is present. The builder pointer is null for the Options form, so it must be tested before it
 * is called.
 */
#include "views/page_registry.h"

#include "data/class_table.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/alarm_chart/chart_page.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/exposure/exposure_page.h"
#include "views/instrument/report_page.h"

#include <vector>

namespace vidi::views {
namespace {

CPageContent General(CSentrova& record, uint32_t) { return {BuildReportPage(record), {}, false, {}}; }
CPageContent Periodic(CSentrova& record, uint32_t) { return {BuildPeriodicPage(record), {}, false, {}}; }
CPageContent Session(CSentrova& record, uint32_t)
{
    CPageContent content;
    // The builder is handed alarmRows along with the record, so the content object is created
    // first and the grid assigned into it.
    content.grid = BuildSessionPage(record, content.alarmRows);
    return content;
}
CPageContent Charts(CSentrova& record, uint32_t) { return {BuildChartPage(record), {}, false, {}}; }
// With the default report options; the desktop page applies the document's own.
CPageContent Exposure(CSentrova& record, uint32_t) { return {BuildExposurePage(record, {}).grid, {}, false, {}}; }
CPageContent Alarms(CSentrova& record, uint32_t access)
{
    // The one builder here that uses the access flags and returns editable content, together with
    // the ranges its cells accept.
    CAlarmPage page = BuildAlarmPage(record, static_cast<int>(access));
    return {std::move(page.grid), page.edit, true, {}};
}

} // namespace

// The size 7 is repeated in the header's extern declaration, so a new row means changing both.
// Fields are set by position; the two closing booleans are textExport and updatesInPlace.
const CPageRow kPageRows[7] = {
    {"General Information", "general", kPageGeneral, ":/icons/page_general_32.png", ":/icons/page_general_16.png",
     General, PageData::None, PageAccess::Anyone, true, false},
    {"Periodic Data Log", "periodic", kPagePeriodic, ":/icons/page_periodic_32.png", ":/icons/page_periodic_16.png",
     Periodic, PageData::PeriodicLog, PageAccess::Anyone, true, false},
    {"Session Data Log", "session", kPageSession, ":/icons/page_session_32.png", ":/icons/page_session_16.png",
     Session, PageData::SessionLog, PageAccess::Anyone, true, false},
    {"Charts", "charts", kPageCharts, ":/icons/page_charts_32.png", ":/icons/page_charts_16.png", Charts,
     PageData::PeriodicLog, PageAccess::Anyone, true, true},
    {"Exposure", "exposure", kPageExposure, ":/icons/page_exposure_32.png", ":/icons/page_exposure_16.png", Exposure,
     PageData::PeriodicLog, PageAccess::Anyone, true, true},
    {"Alarms", "alarms", kPageAlarms, ":/icons/page_alarms_32.png", ":/icons/page_alarms_16.png", Alarms,
     PageData::None, PageAccess::AlarmCode, true, false},
    {"Options", "options", kPageOptions, ":/icons/page_options_32.png", ":/icons/page_options_16.png", nullptr,
     PageData::None, PageAccess::Anyone, false, false},
};

std::span<const CPageRow> PageRows() { return kPageRows; }

const CPageRow* FindPage(int command)
{
    for (const CPageRow& row : kPageRows)
        if (row.command == command) return &row;
    return nullptr;
}

const CPageRow* FindPageByName(std::string_view name)
{
    // Compares the characters, not the pointers, and needs an exact match including case.
    for (const CPageRow& row : kPageRows)
        if (std::string_view(row.name) == name) return &row;
    return nullptr;
}

const CPageRow* PageRulesOf(int command)
{
    // Single-sensor chart commands have no row of their own: 32794 gives sensor 3, so the Charts
    // row is returned.
    if (SensorOfChartCommand(command) > 0) return FindPage(kPageCharts);
    return FindPage(command);
}

bool ServesClass(const CPageRow& row, char instrumentClass)
{
    // A page of the periodic log is not for an instrument that keeps none.
    return row.needs != PageData::PeriodicLog || ClassRow(instrumentClass, kAnyFamily).periodicLog;
}

// Either a non-empty buffer or a non-empty item list is enough for the log to count as held.
bool HasPeriodicLog(const CSentrova& r) { return r.Buffer(BufferId::Periodic).Count() > 0 || !r.pdl.Items().empty(); }
bool HasSessionLog(const CSentrova& r) { return r.Buffer(BufferId::Session).Count() > 0 || !r.Sessions().empty(); }

bool HasPageData(const CPageRow& row, const CSentrova& record)
{
    switch (row.needs) {
    case PageData::PeriodicLog: return HasPeriodicLog(record);
    case PageData::SessionLog: return HasSessionLog(record);
    case PageData::None: break;
    }
    return true;
}

bool InSet(const CPageRow& row, PageSet set)
{
    // A page without a builder is in neither set, whatever its textExport says.
    return row.build != nullptr && (set == PageSet::WithGrid || row.textExport);
}

std::string PageNames(PageSet set)
{
    std::vector<std::string_view> names;
    for (const CPageRow& row : kPageRows)
        if (InSet(row, set)) names.push_back(row.name);
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "or", the others with commas: three names give "a, b or c",
        // a single name gets no separator and an empty set gives an empty text.
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

} // namespace vidi::views
