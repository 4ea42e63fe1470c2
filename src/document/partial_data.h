// What a document opened from a file can still tell about a download that was incomplete.
// The incomplete flags are not part of the file. The general information download reads
// a fixed set of replies for each class and installed sensor and keeps a copy of every
// reply it got, so a missing copy shows a step that failed. Whether a datalog was read to
// its end cannot be told from the file: the announced record count is not stored and a
// complete log may hold any number of records (docs/documents.md).
#pragma once

#include "data/sentrova.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

// The replies of the general information download that the record lacks, in download
// order, as "alarm settings of sensor 2". Empty for a complete general information.
std::vector<std::string> MissingGeneralReplies(const CSentrova& record);

// One line for a title, a summary or a dump: "general information incomplete: no model
// and firmware version, no alarm settings of sensor 2", or "" when nothing is missing.
// With `named`, at most that many replies are named and the rest counted ("... and 15 more").
std::string PartialDataNote(const CSentrova& record, size_t named = SIZE_MAX);

} // namespace vidi
