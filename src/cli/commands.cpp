#include "cli/cli.h"

namespace vidi::cli {

int RunInfo(const Args& args);
int RunDump(const Args& args);
int RunExport(const Args& args);

namespace {
const CSubcommand kSubcommands[] = {
    {"info", "print a readable summary of a .qvd document", "FILE.qvd", RunInfo},
    {"dump", "print the decoded instrument record of a .qvd document as JSON", "FILE.qvd", RunDump},
    {"export", "write a report page of a .qvd document as tab-separated text", "FILE.qvd --page general|periodic|session|alarms [--output OUT]", RunExport},
};
} // namespace

std::span<const CSubcommand> Subcommands() { return kSubcommands; }

} // namespace vidi::cli
