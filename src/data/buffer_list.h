// Record copies (one reply as received: the 2-byte command code, high byte first, then
// the reply data) and record buffers (ordered lists of copies).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vidi {

class CBufferItem {
public:
    CBufferItem(const uint8_t* bytes, uint8_t length) : m_bytes(bytes, bytes + length) {}

    uint8_t Length() const { return static_cast<uint8_t>(m_bytes.size()); }
    const uint8_t* Bytes() const { return m_bytes.data(); }
    uint8_t* Bytes() { return m_bytes.data(); }
    // The command code (0 when the copy is shorter than 2 bytes).
    uint16_t Code() const { return m_bytes.size() >= 2 ? uint16_t(m_bytes[0] << 8 | m_bytes[1]) : 0; }
    const uint8_t* Data() const { return m_bytes.data() + (m_bytes.size() >= 2 ? 2 : m_bytes.size()); }
    uint8_t* Data() { return m_bytes.data() + (m_bytes.size() >= 2 ? 2 : m_bytes.size()); }
    size_t DataLength() const { return m_bytes.size() >= 2 ? m_bytes.size() - 2 : 0; }

    bool operator==(const CBufferItem&) const = default;

private:
    std::vector<uint8_t> m_bytes;
};

class CBList {
public:
    // Appends a copy of `length` bytes (1..255).
    void AddCopy(uint8_t length, const uint8_t* bytes);
    void Empty();

    size_t Count() const { return m_items.size(); }
    uint32_t Total() const { return m_total; }
    // Size of the buffer in the document image: count (4) + one length byte per copy + total.
    size_t SerialSize() const { return 4 + m_items.size() + m_total; }

    const std::vector<CBufferItem>& Items() const { return m_items; }
    std::vector<CBufferItem>& Items() { return m_items; }

    bool operator==(const CBList&) const = default;

private:
    std::vector<CBufferItem> m_items;
    uint32_t m_total = 0;
};

} // namespace vidi
