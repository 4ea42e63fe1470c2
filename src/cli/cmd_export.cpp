// vidi export: a report page of a document as the page's text export.
#include "cli/cli.h"
#include "cli/open_document.h"

#include "grid/grid_export.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/page_registry.h"

#include <cstdio>

namespace vidi::cli {

// Checks the options, then the page name, and only then opens the document, so a mistyped page is
// reported without reading the file.
int RunExport(const Args& args)
{
    CArgReader reader(args);
    std::string page, output;
    const bool hasPage = reader.Option("--page", page);
    const bool hasOutput = reader.Option("--output", output);
    const auto rest = reader.Rest();
    if (reader.Bad()) return UsageError("export", "an option is missing its value");
    if (!hasPage) return UsageError("export", "--page is required");
    // An option the reader did not take is left in Rest, so a leading "--" is refused here and not
    // opened as a file name.
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0) return UsageError("export", "expected one document");
    const views::CPageRow* row = views::FindPageByName(page);
    // A page that exists but has no text export gets the same answer as an unknown one, with the
    // names that would work.
    if (!row || !views::InSet(*row, views::PageSet::WithTextExport))
        return UsageError("export", "unknown page '" + page + "' (" + views::PageNames(views::PageSet::WithTextExport) + ")");

    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    // The alarms page as the expert user sees it, with the record's own alarms.
    const grid::CGrid grid = row->build(record, views::kAccessExpert).grid;

    // Without --output the text goes to stdout, so the error message has to go to stderr.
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
