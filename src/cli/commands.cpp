#include "cli/cli.h"

namespace vidi::cli {

int RunInfo(const Args& args);
int RunDump(const Args& args);
int RunExport(const Args& args);
int RunDownload(const Args& args);
int RunPorts(const Args& args);
int RunWatch(const Args& args);

namespace {
const CSubcommand kSubcommands[] = {
    {"info", "print a readable summary of a .qvd document", "FILE.qvd", RunInfo},
    {"dump", "print the decoded instrument record of a .qvd document as JSON", "FILE.qvd", RunDump},
    {"export", "write a report page of a .qvd document as tab-separated text", "FILE.qvd --page general|periodic|session|alarms [--output OUT]", RunExport},
    {"download", "read an instrument on a serial device into a .qvd document",
     "--port DEVICE [--session] [--periodic] [--no-fast-transfer] [--timeout SECONDS] [--trace FILE] --output FILE.qvd", RunDownload},
    {"ports", "list the serial devices present", "", RunPorts},
    {"watch", "poll a serial device and download every new instrument into DIR until Ctrl+C",
     "--port DEVICE --dir DIR [--session] [--periodic] [--trace FILE]", RunWatch},
};
} // namespace

std::span<const CSubcommand> Subcommands() { return kSubcommands; }

} // namespace vidi::cli
