// The pages of a document, one row each: what the page list shows, which command opens the
// page, what the page is built from and when it may open. The page list, the child
// window's page rules, `vidi export --page` and the page viewer all read this table, so a
// new page is one row here, its builder in its room and its widget in src/pages/.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"
#include "grid/numeric_edit.h"
#include "views/datalog/session_page.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vidi::views {

// Page commands. They never move: the page list items carry them and pages post them to
// each other (for example General Information after a successful alarm write).
constexpr int kPageGeneral = 32774;
constexpr int kPagePeriodic = 32775;
constexpr int kPageSession = 32776;
constexpr int kPageAlarms = 32777;
constexpr int kPageCharts = 32778;
constexpr int kPageOptions = 32786;
constexpr int kPageExposure = 32798;

// The single-sensor chart command of sensor 1..5 (View, Charts, items 1 to 5).
constexpr int SensorChartCommand(int sensorNumber) { return sensorNumber == 1 ? 32789 : 32791 + sensorNumber; }
// Sensor number 1..5 of a single-sensor chart command, 0 for other commands.
constexpr int SensorOfChartCommand(int command)
{
    if (command == 32789) return 1;
    if (command >= 32793 && command <= 32796) return command - 32791;
    return 0;
}

// The log a page is built from; without it the page asks to download it first.
enum class PageData { None, PeriodicLog, SessionLog };
// What the user must have given before the page opens.
enum class PageAccess { Anyone, AlarmCode };

// What a grid builder makes: the page's grid and, for pages with editable cells, the
// ranges those cells accept.
struct CPageContent {
    grid::CGrid grid;
    grid::CNumericEdit edit;
    bool editable = false;
    std::vector<CSessionEventRow> alarmRows; // rows showing an alarm event (the Session Data Log page)
};
// Builds a page from the record, for the access flags given. A builder may note values it
// derives in the record (the Charts page keeps the span of the readings it shows).
using PageBuilder = CPageContent (*)(CSentrova& record, uint32_t accessFlags);

struct CPageRow {
    const char* text;      // the page list item and the View menu entry
    const char* name;      // the page's name on command lines (`vidi export --page`)
    int command;
    const char* largeIcon; // resource path of the 32 x 32 icon
    const char* smallIcon; // resource path of the 16 x 16 icon
    PageBuilder build;     // the page's grid; nullptr for a page that is a form
    PageData needs;
    PageAccess access;
    bool textExport;            // the grid is exported as text ("Export File", `vidi export`)
    // With the log missing and the user agreeing to download it: true runs the update
    // and opens the page at once; false posts the Update command and the page changes
    // only when that update has succeeded.
    bool updatesInPlace;
};

// Every page, in the order of the page list.
extern const CPageRow kPageRows[7];
std::span<const CPageRow> PageRows();
// The row of a page command, or nullptr.
const CPageRow* FindPage(int command);
// The row of a page name ("general", "alarms", ...), or nullptr.
const CPageRow* FindPageByName(std::string_view name);
// The row whose rules apply to `command`: its own, or the Charts row for a single-sensor
// chart command; nullptr for any other command.
const CPageRow* PageRulesOf(int command);

// Whether the page serves the instrument class (a page of the periodic log only the
// classes that keep one).
bool ServesClass(const CPageRow& row, char instrumentClass);
// Whether the record holds the log the page is built from.
bool HasPageData(const CPageRow& row, const CSentrova& record);
bool HasPeriodicLog(const CSentrova& record);
bool HasSessionLog(const CSentrova& record);
// Pages built from a log build again when their command comes while they are shown.
inline bool RunsAgain(const CPageRow& row) { return row.needs != PageData::None; }

// The names of the pages that have a grid, or only of those with a text export, as a
// user reads them: "a, b, c or d".
enum class PageSet { WithGrid, WithTextExport };
bool InSet(const CPageRow& row, PageSet set);
std::string PageNames(PageSet set);

} // namespace vidi::views
