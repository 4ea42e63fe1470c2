// The document image: the record's identity and its five stored buffers as bytes
// (integers little-endian). Its first 4 bytes, the total length L, are written by the
// file layer; these functions handle the bytes after them.
#pragma once

#include "data/sentrova.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vidi {

// Bytes of the image after the length field: 21 + the serial sizes of the 5 buffers.
size_t ImageSize(const CSentrova& record);

// Writes the image (from the format version on) into `out` (ImageSize bytes) and sets
// the record's format version to 257.
void WriteImage(CSentrova& record, uint8_t* out);

// The whole image with its length field, ready to be compressed.
std::vector<uint8_t> BuildDocumentImage(CSentrova& record);

struct CImageResult {
    bool ok = false;
    std::string reason; // why the bytes are not a document, when !ok
};

// Reads `size` bytes (the image after its length field) into a newly constructed record:
// format version, class, ID, last transfer time and the 5 buffers. Never reads past
// `size`; counts or lengths that run past it make the read fail. Versions other than
// 256 and 257 are refused.
CImageResult ReadImage(const uint8_t* bytes, size_t size, CSentrova& record);

} // namespace vidi
