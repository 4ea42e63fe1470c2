// Where a download read without anyone at the desk is kept: DIR/p%08d.qvd, unless the
// document already there holds more than the download (the download is partial, or one
// of its logs holds fewer records); then the download goes beside it as
// DIR/p%08d-partial.qvd (-partial-2, -3, ...) and the document there stays as it was.
#pragma once

#include "data/sentrova.h"

#include <cstdint>
#include <string>

namespace vidi::dock {

// Why `fresh` must not replace the document at `path`, or "" when it may.
std::string WhyKeepExisting(const std::string& path, const CSentrova& fresh, bool partial);

// DIR/p%08d-partial.qvd, or the first of -partial-2, -3, ... that does not exist.
std::string PartialTarget(const std::string& dir, uint32_t serial);

struct CSavedDownload {
    bool ok = false;
    bool partial = false;
    std::string path;        // where the document was written (ok)
    std::string usualPath;   // DIR/p%08d.qvd
    std::string keptBecause; // why the usual path was kept ("" when it was written)
    std::string error;       // why nothing could be written at `path` (!ok)
    std::string recovered;   // where the data went instead (!ok; empty when nowhere)
};

// Saves a download of `record` into `dir` by the rules above; a failed save keeps the data
// in a recovery file (in `recoveryFolder` when it cannot go beside the target).
CSavedDownload SaveDownload(const std::string& dir, CSentrova& record, bool partial, const std::string& recoveryFolder);

} // namespace vidi::dock
