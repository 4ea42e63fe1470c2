// vidi export: a report page of a document as the page's text export.
#include "cli/cli.h"
#include "cli/open_document.h"

#include "grid/grid_export.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/page_registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vidi::cli {
namespace {

// Writes the export and closes `file` (unless it is stdout); a failed write is reported
// with the system's reason.
int WriteExport(const grid::CGrid& grid, std::FILE* file, const std::string& name)
{
    errno = 0;
    bool ok = grid::ExportText(grid, file);
    int err = errno;
    if (ok && std::fflush(file) != 0) {
        ok = false;
        err = errno;
    }
    if (file != stdout && std::fclose(file) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) return kExitOk;
    std::fprintf(stderr, "vidi: writing the export to %s failed: %s\n", name.c_str(),
                 err ? std::strerror(err) : "write error");
    return kExitUnreadable;
}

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
    const views::CPageRow* row = views::FindPageByName(page);
    if (!row || !views::InSet(*row, views::PageSet::WithTextExport))
        return UsageError("export", "unknown page '" + page + "' (" + views::PageNames(views::PageSet::WithTextExport) + ")");

    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    // The alarms page as the expert user sees it, with the record's own alarms.
    const grid::CGrid grid = row->build(record, views::kAccessExpert).grid;

    if (!hasOutput) return WriteExport(grid, stdout, "the standard output");
    // Any file the user names, devices and pipes included (/dev/stdout, a FIFO): the export
    // is a stream of text. A failed open keeps its message; a failed write gives the reason.
    std::FILE* file = std::fopen(output.c_str(), "wb");
    if (!file) {
        const int err = errno;
        std::fprintf(stderr, "File %s could not be opened!\n", output.c_str());
        std::fprintf(stderr, "vidi: %s\n", std::strerror(err));
        return kExitUnreadable;
    }
    return WriteExport(grid, file, output);
}

} // namespace vidi::cli
