// Putting documents into the register. Each document is one download of one instrument;
// its readings, sessions and events are keyed by instrument and time, so importing the same
// or an overlapping download again adds only what is new, and a document already recorded
// (same SHA-256) changes nothing.
#pragma once

#include "data/sentrova.h"
#include "fleet/fleet_register.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vidi::fleet {

struct CImportResult {
    bool ok = false;
    bool known = false; // the document was already in the register: nothing changed
    std::string error;
    std::string serialText;
    int64_t readings = 0, atmospherics = 0, sessions = 0, events = 0; // rows added
};

// Records `record`, saved at `documentPath` with the file's SHA-256 (lower-case hex), in one
// transaction. `incompleteFlags` is the download's result when known (not for files).
CImportResult ImportRecord(CFleetRegister& reg, const CSentrova& record, const std::string& documentPath,
                           const std::string& sha256, std::optional<uint32_t> incompleteFlags);

// Reads a .qvd file and records it; a document already recorded is not decoded again.
CImportResult ImportDocumentFile(CFleetRegister& reg, const std::string& path);

// A download that was just saved at `savedPath`: opens the register at `location`, records
// the document, closes it. Never throws; the result says what went wrong.
CImportResult RecordDownload(const std::string& location, const CSentrova& record, const std::string& savedPath);

// The SHA-256 of bytes as lower-case hex.
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

} // namespace vidi::fleet
