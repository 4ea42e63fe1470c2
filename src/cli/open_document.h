#pragma once

#include "data/sentrova.h"

#include <string>

namespace vidi::cli {

// Opens a document for a subcommand; on failure prints "vidi: cannot read FILE: reason"
// to stderr and returns false.
bool OpenForCli(const std::string& path, CSentrova& record);

} // namespace vidi::cli
