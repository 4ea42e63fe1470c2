// Bounded whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

// Reads the file; on failure returns false with the system's reason. Only a regular file is
// read (a symbolic link is followed): a directory, device, FIFO or socket is refused without
// reading or waiting. A file larger than `maxBytes` is refused before its first byte is read,
// and the read stops as soon as more than `maxBytes` arrive (a file that grows meanwhile).
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string& reason);

// ReadRegularFile without a size limit of its own (tests and tools that read files they wrote).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Where a save to `path` would write: `path` itself, or the regular file a symbolic link at
// `path` names (so that saving replaces the file the link points to, not the link). False
// with a reason when the path names something other than a regular file (a directory, a
// device, a FIFO, a socket, a link to one of those, or a dangling link).
bool ResolveSaveTarget(const std::string& path, std::string& target, std::string& reason);

// Checks, before long work whose result is to be saved at `path`, that the save can create
// its file there: the target passes ResolveSaveTarget and a temporary file can be created in
// its folder (it is removed again). False with the system's reason otherwise.
bool CheckSaveTarget(const std::string& path, std::string& reason);

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames
// it over the target (the regular file at `path`, or the one a symbolic link there names).
// On failure the target is untouched and the temporary file removed. Temporary files of this
// naming ("NAME.tmp-XXXXXX") that an earlier save left behind when it was killed are removed
// first.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

} // namespace vidi
