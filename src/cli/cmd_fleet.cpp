// vidi fleet: the fleet register. A small table of its own subcommands.
#include "cli/cli.h"

#include <cstdio>
#include <cstring>

namespace vidi::cli {

// Defined in the files of the single subcommands and declared here so that the table can point to
// them.
int RunFleetImport(const Args& args);
int RunFleetList(const Args& args);
int RunFleetDue(const Args& args);
int RunFleetEvents(const Args& args);
int RunFleetReadings(const Args& args);
int RunFleetExposure(const Args& args);

namespace {
// Drives the dispatch, the command list and the usage lines alike, so a new subcommand needs a
// declaration above and a row here.
const CSubcommand kFleetCommands[] = {
    {"import", "record .qvd documents (files or folders, searched recursively)", "DIR|FILES...", RunFleetImport},
    {"list", "every instrument with its calibration, bump test and download status", "[--interval DAYS] [--csv]", RunFleetList},
    {"due", "the sensors whose calibration is due within DAYS (default 30) or overdue", "[--within DAYS] [--interval DAYS] [--csv]", RunFleetDue},
    {"events", "events, alarms and tags of the session logs", "[--since DATE] [--serial S] [--csv]", RunFleetEvents},
    {"readings", "every periodic reading of one instrument as CSV", "SERIAL [--from T] [--to T] [--atmospheric] --csv", RunFleetReadings},
    {"exposure", "exposure per shift and sensor of every instrument (or only the shifts over a limit)",
     "[--from DATE] [--to DATE] [--over] [--limits osha|niosh|eu|FILE] [--twa 8h|sampled] [--brief-scala] [--shift-gap MINUTES] [--csv]",
     RunFleetExposure},
};
} // namespace

// Has external linkage because the subcommand files declare and call it. The sub argument must
// equal a name in the table, or no usage line is printed. An empty problem prints the usage alone,
// and the result can be returned directly as the exit code.
int FleetUsage(const char* sub, const std::string& problem)
{
    if (!problem.empty()) std::fprintf(stderr, "vidi fleet %s: %s\n", sub, problem.c_str());
    for (const CSubcommand& c : kFleetCommands)
        if (!std::strcmp(c.name, sub)) std::fprintf(stderr, "usage: vidi fleet %s [--register FILE|URI] %s\n", c.name, c.usage);
    return kExitUsage;
}

int RunFleet(const Args& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "usage: vidi fleet COMMAND [--register FILE|URI] [ARGS]\n");
        // The longest names, such as "readings", have eight letters, so a width of nine keeps the
        // summaries aligned.
        for (const CSubcommand& c : kFleetCommands) std::fprintf(stderr, "  %-9s %s\n", c.name, c.summary);
        return kExitUsage;
    }
    // The handler gets the arguments without its own name: {"list", "--csv"} reaches RunFleetList
    // as {"--csv"}.
    for (const CSubcommand& c : kFleetCommands)
        if (args[0] == c.name) return c.run(Args(args.begin() + 1, args.end()));
    std::fprintf(stderr, "vidi fleet: unknown command '%s'\n", args[0].c_str());
    return kExitUsage;
}

} // namespace vidi::cli
