/*
 * Holds the table of subcommands that the vidi tool offers. Each entry joins a name, a one-line
 * summary, a usage text and the function that runs it, and Subcommands() hands the table out as a
 * read-only view. The handlers are declared here and share one signature, taking the arguments and
 * returning an exit code, so they can be stored as plain function pointers. A new subcommand needs
 * both a declaration and an entry.
 */
#include "cli/cli.h"

#include "report/report_request.h"

namespace vidi::cli {

// These declarations stand in for a header and must match the definitions in namespace and
// signature. Moved into the unnamed namespace below, they would declare different, internal
// functions and the program would not link.
int RunInfo(const Args& args);
int RunDump(const Args& args);
int RunExport(const Args& args);
int RunChart(const Args& args);
int RunReport(const Args& args);
int RunDownload(const Args& args);
int RunPorts(const Args& args);
int RunWatch(const Args& args);
int RunFleet(const Args& args);
int RunSettings(const Args& args);
int RunConfigure(const Args& args);
int RunExposure(const Args& args);
int RunIncident(const Args& args);

namespace {
// Entries are filled by position, and the summary and usage are both strings, so swapping them
// compiles without complaint. Adjacent literals are joined with nothing between them: a usage text
// that spans several source lines needs its own blanks or "\n". The blanks after "\n" indent the
// continuation lines. The fleet subcommands appear just as usage text, since RunFleet is the
// single handler for that whole group; a change to their options has to be repeated here by hand.
const CSubcommand kSubcommands[] = {
    {"info", "print a readable summary of a .qvd document", "FILE.qvd", RunInfo},
    {"dump", "print the decoded instrument record of a .qvd document as JSON", "FILE.qvd", RunDump},
    {"export", "write a report page of a .qvd document as tab-separated text", "FILE.qvd --page general|periodic|session|alarms|charts [--output OUT]", RunExport},
    {"download", "read an instrument on a serial device into a .qvd document",
     "--port DEVICE [--session] [--periodic] [--no-fast-transfer] [--timeout SECONDS] [--trace FILE] [--register FILE|URI | --no-register] --output FILE.qvd",
     RunDownload},
    {"chart", "draw the Charts page or one sensor's chart of a .qvd document as PNG or PDF",
     "FILE.qvd [--sensor N] --output OUT.png|OUT.pdf", RunChart},
    {"report", "write the instrument report or the calibration and bump record of a .qvd document as PDF/A or text",
     report::kDocumentReportUsage, RunReport},
    {"exposure", "exposure per shift and sensor (TWA 8 h, STEL, peak, oxygen) of a .qvd document against a limit table",
     "FILE.qvd [--limits osha|niosh|eu|FILE] [--twa 8h|sampled] [--brief-scala] [--shift-gap MINUTES] [--csv]", RunExposure},
    {"incident", "every sensor's readings and the session events around one session event, as PNG, PDF or CSV",
     "FILE.qvd --event N [--minutes M] --output OUT.png|OUT.pdf|OUT.csv", RunIncident},
    {"ports", "list the serial devices present", "", RunPorts},
    {"watch", "poll serial devices, all at once, and download every instrument put on them into DIR until Ctrl+C (--once: one each)",
     "--port DEVICE|PATTERN [--port ...]... --dir DIR [--session] [--periodic] [--once] [--timeout SECONDS]\n"
     "       [--trace FILE] [--register FILE|URI | --no-register]", RunWatch},
    {"fleet", "the fleet register: every instrument read, its calibrations, bump tests, events and readings",
     "import|list|due|events|readings|exposure|report [--register FILE|URI] ...\n"
     "       vidi fleet import DIR|FILES...\n"
     "       vidi fleet list [--interval DAYS] [--csv]\n"
     "       vidi fleet due [--within DAYS] [--interval DAYS] [--csv]\n"
     "       vidi fleet events [--since DATE] [--serial S] [--csv]\n"
     "       vidi fleet readings SERIAL [--from T] [--to T] [--atmospheric] --csv\n"
     "       vidi fleet exposure [--from DATE] [--to DATE] [--over] [--limits osha|niosh|eu|FILE] [--csv]\n"
     "       vidi fleet report [--from DATE] [--to DATE] [--within DAYS] [--stale DAYS] [--interval DAYS]\n"
     "                         --output OUT.pdf|OUT.csv|OUT.txt [--page-size A4|Letter]", RunFleet},
    {"settings", "write an instrument's writable settings as JSON (from a document, or from the instrument on a port)",
     "FILE.qvd | --port DEVICE [--trace FILE]  [--output S.json]", RunSettings},
    {"configure", "check a settings file against the instrument on a port, write what differs and verify it",
     "--port DEVICE --settings S.json [--sync-clock] [--clear-periodic] [--clear-session] [--yes] [--trace FILE] [--output FILE.qvd]",
     RunConfigure},
};
} // namespace

// The view points into a constant array that lives as long as the program, so callers may keep it.
// It lists the entries in the order written above.
std::span<const CSubcommand> Subcommands() { return kSubcommands; }

} // namespace vidi::cli
