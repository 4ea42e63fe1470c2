// What the fleet subcommands and the downloading subcommands share: the register choice
// (--register FILE|URI, VIDI_REGISTER, the default file; --no-register), recording a saved
// download, and plain-text tables.
#pragma once

#include "cli/cli.h"
#include "data/sentrova.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::cli {

struct CRegisterChoice {
    bool enabled = true;
    std::string location; // resolved: option, environment or default
};

// Takes --register FILE|URI and --no-register (when `allowDisable`) from `reader`.
CRegisterChoice TakeRegisterOptions(CArgReader& reader, bool allowDisable);

// Records a download saved at `path` in the register. A register that cannot be written
// costs nothing but a warning on stderr: the document is saved and `vidi fleet import`
// records it later.
void RecordInRegister(const CRegisterChoice& choice, const CSentrova& record, const std::string& path);

// Prints rows as columns separated by two blanks, the first row being the heading.
void PrintTable(const std::vector<std::vector<std::string>>& rows);

// A time typed on the command line ("2026-03-01", "2026-03-01T08:00"); `endOfDay` moves a
// bare date to the end of that day (the following midnight). False when unreadable.
bool ParseTimeArgument(const std::string& text, bool endOfDay, std::time_t& out);

// A serial number as printed ("01234567") or as a number; false when it is not one.
bool ParseSerial(const std::string& text, uint32_t& out);

} // namespace vidi::cli
