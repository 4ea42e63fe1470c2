/*
 * Lays a record out as a flat little-endian byte image and parses such an image back.
 * BuildDocumentImage sizes the buffer with ImageSize, puts the total length in front and lets
 * WriteImage fill the rest through a Writer; ReadImage walks the same layout through a Reader that
 * checks the bytes left before each step. Writing produces format 257 only, while reading also
 * takes 256, which differs by having no class byte.
 */
#include "document/document_image.h"

#include "data/byte_order.h"
#include "data/format.h"
#include "document/document_file.h"

#include <cstring>

namespace vidi {
namespace {

constexpr size_t kFixedFields = 21; // version 4, class 1, ID 4, time 8, status 4
// This order is the file layout. Sizing, writing and reading all loop over it, and no buffer is
// tagged in the file, so reordering the entries would load copies into the wrong buffers.
constexpr BufferId kStored[kStoredBufferCount] = {BufferId::Setup, BufferId::General, BufferId::Sensor,
                                                  BufferId::Periodic, BufferId::Session};

// Writes at a moving pointer with no end check; the output must already have the size ImageSize
// gives.
class Writer {
public:
    explicit Writer(uint8_t* p) : m_p(p) {}
    void U8(uint8_t v) { *m_p++ = v; }
    void U32(uint32_t v)
    {
        PutLe32(m_p, v);
        m_p += 4;
    }
    void F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        PutLe64(m_p, bits);
        m_p += 8;
    }
    void Bytes(const uint8_t* b, size_t n)
    {
        if (n == 0) return; // an empty copy may hold no storage at all
        std::memcpy(m_p, b, n);
        m_p += n;
    }

private:
    uint8_t* m_p;
};

// Each read checks the bytes left first and leaves the position unchanged when it fails. Comparing
// against Left() rather than advancing first means a huge length cannot move the pointer past the
// end.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : m_p(p), m_end(p + n) {}
    size_t Left() const { return static_cast<size_t>(m_end - m_p); }
    bool U8(uint8_t& v)
    {
        if (Left() < 1) return false;
        v = *m_p++;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (Left() < 4) return false;
        v = Le32(m_p);
        m_p += 4;
        return true;
    }
    bool F64(double& v)
    {
        if (Left() < 8) return false;
        const uint64_t bits = Le64(m_p);
        m_p += 8;
        std::memcpy(&v, &bits, 8);
        return true;
    }
    // Returns a pointer into the input, not a copy, so it is valid only while the input bytes
    // live.
    const uint8_t* Take(size_t n)
    {
        if (Left() < n) return nullptr;
        const uint8_t* at = m_p;
        m_p += n;
        return at;
    }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

CImageResult Fail(std::string reason) { return CImageResult{false, std::move(reason)}; }

} // namespace

// Has to agree with what WriteImage emits: for each buffer a 4-byte count, then one length byte
// plus the data of each copy. A change to either needs the same change in the other.
size_t ImageSize(const CSentrova& record)
{
    size_t size = kFixedFields;
    for (BufferId id : kStored) size += record.Buffer(id).SerialSize();
    return size;
}

void WriteImage(CSentrova& record, uint8_t* out)
{
    // Set before the version field is written, because the class byte that follows belongs to
    // format 257 only. A record read from a 256 file is thereby upgraded on its first save.
    record.formatVersion = kFormatVersion257;
    Writer w(out);
    w.U32(static_cast<uint32_t>(record.formatVersion));
    w.U8(static_cast<uint8_t>(record.instrumentClass));
    w.U32(static_cast<uint32_t>(record.instrumentId));
    w.F64(record.lastTransferTime.Value());
    w.U32(static_cast<uint32_t>(record.lastTransferTime.GetStatus()));
    for (BufferId id : kStored) {
        const CBList& buffer = record.Buffer(id);
        w.U32(static_cast<uint32_t>(buffer.Count()));
        for (const CBufferItem& item : buffer.Items()) {
            w.U8(item.Length());
            w.Bytes(item.Bytes(), item.Length());
        }
    }
}

std::vector<uint8_t> BuildDocumentImage(CSentrova& record)
{
    const size_t size = ImageSize(record);
    std::vector<uint8_t> image(size + 4);
    // The length includes its own 4 bytes. With five empty buffers the image is 4 + 21 + 5 x 4 =
    // 45 bytes, so the field holds 45.
    const uint32_t total = static_cast<uint32_t>(size + 4);
    for (int i = 0; i < 4; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>(total >> (8 * i));
    WriteImage(record, image.data() + 4);
    return image;
}

// Fields are stored as they are parsed and copies are appended, so a failure leaves the record
// partly filled and a used record would keep its old copies. Bytes left after the fifth buffer are
// not examined.
CImageResult ReadImage(const uint8_t* bytes, size_t size, CSentrova& record)
{
    Reader r(bytes, size);
    uint32_t version;
    if (!r.U32(version)) return Fail("the file is too short to be a document");
    if (version != kFormatVersion256 && version != kFormatVersion257)
        return Fail(Format("unsupported document format version %u", version));
    record.formatVersion = static_cast<int32_t>(version);
    if (version == kFormatVersion256) {
        record.instrumentClass = 'U'; // format 256 has no class byte: only class 'U' instruments wrote it
    } else {
        uint8_t cls;
        if (!r.U8(cls)) return Fail("the file ends inside its header");
        record.instrumentClass = static_cast<char>(cls);
    }
    uint32_t id, status;
    double time;
    if (!r.U32(id) || !r.F64(time) || !r.U32(status)) return Fail("the file ends inside its header");
    record.instrumentId = static_cast<int32_t>(id);
    record.lastTransferTime = COleDateTime(time, static_cast<int32_t>(status));

    for (BufferId bufferId : kStored) {
        uint32_t count;
        if (!r.U32(count)) return Fail("the file ends before all its record buffers");
        // Every copy takes at least its length byte: a count beyond the bytes left is damage.
        if (count > r.Left()) return Fail("a record buffer announces more copies than the file holds");
        if (count > kMaxCopiesPerBuffer)
            return Fail(Format("a record buffer announces %u copies, more than an instrument's log holds (%u)", count,
                               kMaxCopiesPerBuffer));
        CBList& buffer = record.Buffer(bufferId);
        // The count has passed both checks by now, so a damaged file cannot ask for more than
        // 65,535 entries here.
        buffer.Items().reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t length;
            const uint8_t* copy = nullptr;
            // A length of 0 is accepted and adds an empty copy; only a missing length byte or too
            // few data bytes fail.
            if (!r.U8(length) || !(copy = r.Take(length)))
                return Fail("a record copy runs past the end of the file");
            buffer.AddCopy(length, copy);
        }
    }
    return CImageResult{true, {}};
}

} // namespace vidi
