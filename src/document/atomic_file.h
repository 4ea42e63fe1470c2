// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

// Reads the file; on failure returns false with the system's reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames
// it over `path`. On failure the target is untouched and the temporary file removed.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

} // namespace vidi
