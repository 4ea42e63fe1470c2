// Putting documents into the register. Each document is one download of one instrument;
// its readings, sessions and events are keyed by instrument and time, so importing the same
// or an overlapping download again adds only what is new, and a document already recorded
// (same SHA-256) changes nothing.
#pragma once

#include "data/sentrova.h"
#include "fleet/fleet_register.h"
#include "fleet/record_facts.h"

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
// Records a document given as its file's bytes, with `recordedPath` as its path (empty for
// a download not saved yet).
CImportResult ImportDocumentBytes(CFleetRegister& reg, const std::vector<uint8_t>& bytes, const std::string& recordedPath);

// Facts gathered earlier (on another thread) recorded as the document `documentPath` (may
// be empty: not saved yet) with the SHA-256 of its bytes.
CImportResult ImportFacts(CFleetRegister& reg, const CRecordFacts& facts, const std::string& documentPath, const std::string& sha256);

// A recorded document saved under `path` with these bytes: the download it is gets that
// path (`known` true), or, when the register lacks it, it is recorded now.
CImportResult RecordSavedDocument(CFleetRegister& reg, const std::string& path, const std::vector<uint8_t>& bytes);

// A download that was just saved at `savedPath`: opens the register at `location`, records
// the document, closes it. Never throws; the result says what went wrong.
CImportResult RecordDownload(const std::string& location, const CSentrova& record, const std::string& savedPath);

// The SHA-256 of bytes as lower-case hex.
std::string Sha256Hex(const std::vector<uint8_t>& bytes);

} // namespace vidi::fleet
