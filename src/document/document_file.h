// The .qvd document file: the image as one gzip member (header 1F 8B 08 00 00000000 00 0B),
// read back also when the file is plain, uncompressed bytes.
#pragma once

#include "data/sentrova.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

// The largest document an instrument can produce (docs/documents.md derives them): a log
// holds at most 65,535 records (the 16-bit count of its header frame) and a record copy at
// most 18 bytes (the 2-byte code and at most 16 data bytes); no buffer holds more copies than
// a log. Anything larger is damaged or foreign and is refused while it is being read.
constexpr uint32_t kMaxCopiesPerBuffer = 65535;
constexpr uint32_t kMaxCopyLength = 18;
constexpr uint32_t kMaxImageLength = 45 + 5 * kMaxCopiesPerBuffer * (1 + kMaxCopyLength); // 6,225,870
// A gzip file of the largest image (deflate adds at most 5 bytes per 16 KiB block plus its
// header and trailer), or the plain image itself.
constexpr uint32_t kMaxDocumentFileSize = kMaxImageLength + kMaxImageLength / 1024 + 4096;

struct CFileResult {
    bool ok = false;
    std::string reason; // system or format reason when !ok
};

// gzip member of `image` at the default deflate level with the fixed header.
std::vector<uint8_t> CompressDocument(const std::vector<uint8_t>& image);

// The image of a file's bytes: inflated when they start with the gzip magic, else the bytes
// themselves. Stops after the length that the image's first 4 bytes announce.
CFileResult DecompressDocument(const std::vector<uint8_t>& fileBytes, std::vector<uint8_t>& image);

// Parses a whole image (length field first) into `record` and decodes the stored copies.
CFileResult LoadDocumentImage(const std::vector<uint8_t>& image, CSentrova& record);

// Saves the record to `path` atomically: a temporary file beside it is written, flushed
// and renamed over the target, so a failed save leaves the previous file as it was. A
// symbolic link is followed to the regular file it names; a path that names a directory,
// a device or a FIFO is refused (WriteFileAtomically).
CFileResult SaveDocument(const std::string& path, CSentrova& record);

// Saves to `path`; when that fails, keeps the document in a recovery file so that a
// download is not lost: NAME-recovered-YYYYMMDD-HHMMSS.qvd beside the target, else in
// `fallbackFolder` (created when missing; skipped when empty), else in the system's
// temporary folder. Returns the failure of the save to `path` (ok when it worked);
// `recovered` names the recovery file, or is empty when none could be written either.
CFileResult SaveDocumentWithRecovery(const std::string& path, CSentrova& record, const std::string& fallbackFolder,
                                     std::string& recovered);

// Opens `path` into a newly constructed record. Fails with a reason when the file cannot be
// read, is not a regular file, is larger than any document, is damaged or foreign, or names
// instrument ID 0. Memory and time stay bounded by the limits above whatever the bytes.
CFileResult OpenDocument(const std::string& path, CSentrova& record);

} // namespace vidi
