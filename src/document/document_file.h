// The .qvd document file: the image as one gzip member (header 1F 8B 08 00 00000000 00 0B),
// read back also when the file is plain, uncompressed bytes.
#pragma once

#include "data/sentrova.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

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
// and renamed over the target, so a failed save leaves the previous file as it was.
CFileResult SaveDocument(const std::string& path, CSentrova& record);

// Opens `path` into a newly constructed record. Fails with a reason when the file cannot be
// read, is damaged or foreign, or names instrument ID 0.
CFileResult OpenDocument(const std::string& path, CSentrova& record);

} // namespace vidi
