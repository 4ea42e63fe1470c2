// Any bytes as a .qvd file: unpack, read the image, decode every stored copy. Whatever the
// bytes, this must neither crash nor read outside them; a document that opens must write
// an image that reads back to the same buffers.
#include "document/document_file.h"
#include "document/document_image.h"

#include "data/clock.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vidi::CacheLocalTimeZone();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> file(data, data + size);
    std::vector<uint8_t> image;
    if (!vidi::DecompressDocument(file, image).ok) return 0;
    vidi::CSentrova record;
    if (!vidi::LoadDocumentImage(image, record).ok) return 0;

    const std::vector<uint8_t> again = vidi::BuildDocumentImage(record);
    vidi::CSentrova reread;
    if (!vidi::LoadDocumentImage(again, reread).ok) std::abort();
    for (vidi::BufferId id : {vidi::BufferId::Setup, vidi::BufferId::General, vidi::BufferId::Sensor,
                              vidi::BufferId::Periodic, vidi::BufferId::Session})
        if (!(record.Buffer(id) == reread.Buffer(id))) std::abort();
    return 0;
}
