// Any bytes as a .qvd file: unpack, read the image, decode every stored copy, then build
// every page of the page registry from the record and write `vidi dump`'s JSON.
// Whatever the bytes, this must neither crash nor read outside them; a document that opens
// must write an image that reads back to the same buffers, and its dump must be valid JSON.
#include "cli/record_json.h"
#include "document/document_file.h"
#include "document/document_image.h"
#include "document/partial_data.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/page_registry.h"

#include "data/clock.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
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

    // Every page of the document window and of `vidi export` (General Information, the
    // datalogs, Alarms, Charts), for the plain and the expert access level.
    for (const vidi::views::CPageRow& row : vidi::views::PageRows()) {
        if (!row.build) continue;
        (void)row.build(record, 0);
        (void)row.build(record, vidi::views::kAccessExpert);
    }
    (void)vidi::PartialDataNote(record);

    std::string json;
    vidi::cli::WriteRecordJson(record, [&](std::string_view piece) { json.append(piece); });
    if (!nlohmann::json::accept(json)) std::abort();
    return 0;
}
