/*
 * Turns a CSentrova record into a .qvd file and back. Saving runs from BuildDocumentImage through
 * CompressDocument to WriteFileAtomically; opening runs ReadRegularFile, DecompressDocument and
 * LoadDocumentImage in turn, and the first failure ends it with its reason. Size is limited in
 * stages: a file limit for the read, the announced length during inflation, then that length
 * against the bytes present before parsing. A save that fails can also leave the document under
 * another name.
 */
#include "document/document_file.h"

#include "data/byte_order.h"
#include "document/atomic_file.h"
#include "document/document_image.h"

#include "data/format.h"
#include "data/ole_date_time.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace vidi {
namespace {

constexpr int kGzipOsCode = 11; // written in byte 9 of the header

CFileResult Fail(std::string reason) { return CFileResult{false, std::move(reason)}; }

CFileResult TooLarge(uint32_t length)
{
    return Fail(Format("the document announces %u bytes, more than any instrument's document (at most %u)", length,
                       kMaxImageLength));
}

} // namespace

std::vector<uint8_t> CompressDocument(const std::vector<uint8_t>& image)
{
    z_stream zs{};
    // Adding 16 to the 15 window bits makes zlib write a gzip wrapper instead of its own. The
    // header has to be set before the first deflate call; its zeroed time field adds nothing that
    // varies between saves of the same image.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    gz_header header{};
    header.os = kGzipOsCode;
    deflateSetHeader(&zs, &header);
    // deflateBound covers the worst case for this image, so the single Z_FINISH call has room to
    // end the stream without an output loop. total_out then trims the spare bytes.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(image.size())) + 32);
    zs.next_in = const_cast<Bytef*>(image.data());
    zs.avail_in = static_cast<uInt>(image.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

CFileResult DecompressDocument(const std::vector<uint8_t>& file, std::vector<uint8_t>& image)
{
    image.clear();
    const bool gzip = file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B;
    if (!gzip) {
        image = file;
        return CFileResult{true, {}};
    }
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return Fail("cannot start decompression");
    zs.next_in = const_cast<Bytef*>(file.data());
    zs.avail_in = static_cast<uInt>(file.size());
    uint32_t wanted = kMaxImageLength; // known once the length field is in
    int rc = Z_OK;
    uint8_t chunk[65536];
    // Inflates only until the announced length is reached. Whole chunks are appended, so the image
    // can end up to one chunk past it; LoadDocumentImage ignores that surplus.
    while (rc == Z_OK && image.size() < wanted) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        image.insert(image.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (image.size() >= 4) {
            wanted = Le32(image.data());
            if (wanted > kMaxImageLength) {
                inflateEnd(&zs);
                image.clear();
                return TooLarge(wanted);
            }
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break; // input exhausted
    }
    inflateEnd(&zs);
    // Input that merely stops early is not reported here: LoadDocumentImage finds the image
    // shorter than its length field and calls it truncated.
    if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_NEED_DICT) return Fail("the compressed data is damaged");
    return CFileResult{true, {}};
}

CFileResult LoadDocumentImage(const std::vector<uint8_t>& image, CSentrova& record)
{
    if (image.empty()) return Fail("the file is empty");
    if (image.size() < 4) return Fail("the file is too short to be a document");
    const uint32_t length = Le32(image.data());
    if (length <= 4) return Fail("the file is empty after its length field");
    if (length > image.size()) return Fail("the file is truncated");
    if (length > kMaxImageLength) return TooLarge(length);
    // The length counts its own 4 bytes: a length of 100 hands 96 bytes to ReadImage.
    CImageResult read = ReadImage(image.data() + 4, length - 4, record);
    if (!read.ok) return Fail(read.reason);
    record.DecodeStoredRecords();
    if (record.instrumentId == 0) return Fail("the document names no instrument (ID 0)");
    return CFileResult{true, {}};
}

// Building the image sets the record's format version to 257, so the record changes even when the
// write then fails.
CFileResult SaveDocument(const std::string& path, CSentrova& record)
{
    const std::vector<uint8_t> file = CompressDocument(BuildDocumentImage(record));
    std::string reason;
    if (!WriteFileAtomically(path, file, reason)) return Fail(reason);
    return CFileResult{true, {}};
}

CFileResult SaveDocumentWithRecovery(const std::string& path, CSentrova& record, const std::string& fallbackFolder,
                                     std::string& recovered)
{
    recovered.clear();
    const std::vector<uint8_t> file = CompressDocument(BuildDocumentImage(record));
    std::string reason;
    if (WriteFileAtomically(path, file, reason)) return CFileResult{true, {}};

    const auto slash = path.find_last_of('/');
    // "/a.qvd" gives the folder "/", not an empty string, and a bare name gives ".".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "run.qvd" becomes "run", while a name that is just ".qvd" is kept whole. A path ending in a
    // slash leaves no name, hence the default below.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".qvd") == 0) name.resize(name.size() - 4);
    if (name.empty()) name = "document";
    const std::string recoveryName = name + "-recovered-" + FormatTime(std::time(nullptr), "%Y%m%d-%H%M%S") + ".qvd";
    std::vector<std::string> folders{folder};
    if (!fallbackFolder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(fallbackFolder, ignored);
        folders.push_back(fallbackFolder);
    }
    const char* tmp = std::getenv("TMPDIR");
    folders.push_back(tmp && *tmp ? tmp : "/tmp");
    for (const std::string& f : folders) {
        const std::string candidate = (f == "/" ? "" : f) + "/" + recoveryName;
        struct stat st{};
        // lstat does not follow links, so even a dangling link counts as taken and the next folder
        // is tried.
        if (::lstat(candidate.c_str(), &st) == 0) continue; // never replace anything
        std::string ignored;
        if (WriteFileAtomically(candidate, file, ignored)) {
            recovered = candidate;
            break;
        }
    }
    // Reached also when a recovery file was written: the caller has to look at `recovered` to tell
    // the two cases apart.
    return Fail(reason);
}

CFileResult OpenDocument(const std::string& path, CSentrova& record)
{
    std::vector<uint8_t> file;
    std::string reason;
    if (!ReadRegularFile(path, kMaxDocumentFileSize, file, reason)) return Fail(reason);
    std::vector<uint8_t> image;
    CFileResult unpacked = DecompressDocument(file, image);
    if (!unpacked.ok) return unpacked;
    return LoadDocumentImage(image, record);
}

} // namespace vidi
