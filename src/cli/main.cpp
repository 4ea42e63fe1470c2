/*
 * Picks a subcommand by comparing the first argument with the names in the Subcommands() table and
 * returns the exit code of its run function. A request for help prints to stdout and succeeds,
 * while a missing or unknown command prints the same help to stderr and returns kExitUsage. The
 * local time zone is cached before anything else runs.
 */
#include "data/clock.h"
#include "cli/cli.h"

#include <cstdio>
#include <cstring>

using namespace vidi::cli;

namespace {

void PrintHelp(FILE* out)
{
    std::fprintf(out, "vidi - read out and configure portable gas detectors from the command line\n\n");
    std::fprintf(out, "usage: vidi COMMAND [ARGS]\n\ncommands:\n");
    for (const CSubcommand& c : Subcommands()) std::fprintf(out, "  %-9s %s\n", c.name, c.summary);
    std::fprintf(out, "\n'vidi COMMAND --help' shows the arguments of a command.\n");
}

} // namespace

int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone();
    if (argc < 2) {
        PrintHelp(stderr);
        return kExitUsage;
    }
    const char* name = argv[1];
    if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h") || !std::strcmp(name, "help")) {
        PrintHelp(stdout);
        return kExitOk;
    }
    for (const CSubcommand& c : Subcommands()) {
        if (std::strcmp(c.name, name) != 0) continue;
        Args args(argv + 2, argv + argc);
        for (const std::string& a : args) {
            // Looks through all arguments before the command runs, so --help wins wherever it
            // stands, even in the place of an option's value.
            if (a == "--help" || a == "-h") {
                std::printf("usage: vidi %s %s\n%s\n", c.name, c.usage, c.summary);
                return kExitOk;
            }
        }
        return c.run(args);
    }
    std::fprintf(stderr, "vidi: unknown command '%s'\n\n", name);
    PrintHelp(stderr);
    return kExitUsage;
}
