// The vidi tool: a table of subcommands over the core.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace vidi::cli {

enum ExitCode : int { kExitOk = 0, kExitUsage = 1, kExitUnreadable = 2, kExitIncomplete = 3 };

using Args = std::vector<std::string>;

struct CSubcommand {
    const char* name;
    const char* summary; // one line for the help
    const char* usage;   // arguments after the name
    int (*run)(const Args& args);
};

std::span<const CSubcommand> Subcommands();

// Prints "usage: vidi NAME USAGE" to stderr and returns kExitUsage.
int UsageError(const char* name, const std::string& problem = {});

// Runs the program `tool` installed beside vidi (directly, no shell, no search path) with
// `args`; its exit code, or kExitUnreadable when it is missing or cannot start.
int RunToolBeside(const char* tool, const Args& args);

// Small argument reader: options (--name or --name VALUE) and positional words.
class CArgReader {
public:
    explicit CArgReader(const Args& args) : m_args(args) {}
    // Takes a flag; true when present.
    bool Flag(const std::string& name);
    // Takes "--name VALUE"; false when missing. Sets `bad` when the value is missing.
    bool Option(const std::string& name, std::string& value);
    // What is left after flags and options were taken: positional words, or unknown
    // options (names starting with "--").
    std::vector<std::string> Rest() const;
    bool Bad() const { return m_bad; }

private:
    Args m_args;
    bool m_bad = false;
};

} // namespace vidi::cli
