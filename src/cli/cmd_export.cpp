// vidi export: a report page of a document as the page's text export.
#include "cli/cli.h"
#include "cli/open_document.h"

#include "grid/grid_export.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/alarm_chart/chart_page.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/instrument/report_page.h"

#include <cstdio>
#include <string_view>

namespace vidi::cli {
namespace {

struct CPageRow {
    std::string_view name;
    grid::CGrid (*build)(const CSentrova&);
};

// The alarms page as the expert user sees it, with the record's own alarms.
grid::CGrid AlarmsPage(const CSentrova& record) { return views::BuildAlarmPage(record, views::kAccessExpert).grid; }

const CPageRow kPages[] = {
    {"general", views::BuildReportPage},
    {"periodic", views::BuildPeriodicPage},
    {"session", views::BuildSessionPage},
    {"alarms", AlarmsPage},
    {"charts", views::ChartPageOf},
};

} // namespace

int RunExport(const Args& args)
{
    CArgReader reader(args);
    std::string page, output;
    const bool hasPage = reader.Option("--page", page);
    const bool hasOutput = reader.Option("--output", output);
    const auto rest = reader.Rest();
    if (reader.Bad()) return UsageError("export", "an option is missing its value");
    if (!hasPage) return UsageError("export", "--page is required");
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0) return UsageError("export", "expected one document");
    const CPageRow* row = nullptr;
    for (const CPageRow& p : kPages)
        if (p.name == page) row = &p;
    if (!row) return UsageError("export", "unknown page '" + page + "' (general, periodic, session, alarms or charts)");

    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    if (page == "charts" && record.instrumentClass == '3') {
        std::fprintf(stderr, "vidi: This Option is not available for this instrument\n");
        return kExitUsage;
    }
    const grid::CGrid grid = row->build(record);

    if (!hasOutput) {
        if (!grid::ExportText(grid, stdout)) {
            std::fprintf(stderr, "vidi: writing the export failed\n");
            return kExitUnreadable;
        }
        return kExitOk;
    }
    if (!grid::ExportTextFile(grid, output)) {
        std::fprintf(stderr, "File %s could not be opened!\n", output.c_str());
        return kExitUnreadable;
    }
    return kExitOk;
}

} // namespace vidi::cli
