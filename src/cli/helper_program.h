// The programs installed beside vidi that do what needs the desktop toolkit, which vidi
// does not link (vidi-chart draws charts, vidi-report writes PDF reports).
#pragma once

#include "cli/cli.h"

namespace vidi::cli {

// Runs the program `name` from vidi's own folder with `args`, directly (no shell, no search
// path), and returns its exit code; kExitUnreadable when it is missing or cannot start.
int RunHelperProgram(const char* name, const Args& args);

} // namespace vidi::cli
