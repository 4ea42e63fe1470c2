// The response factor table of photo-ionisation instruments (Duvane family).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vidi {

constexpr int kMaxRFEntries = 200;

struct CRFDataSingle {
    std::string gasTag;
    std::array<double, 3> factors{};
    std::array<std::string, 3> factorTexts;
};

class CRFData {
public:
    // 0x011C: revision, total count, default count.
    void DecodeRFHeader(const uint8_t* data);

    // Number of entries the transfers walk: the total count, bounded by the table's 200
    // places (a header may announce up to 255).
    int EntryCount() const;
    int UserCount() const { return totalCount - defaultCount; }

    bool loaded = false;
    int totalCount = 0;
    int defaultCount = 0;
    int revision = 0;
    std::array<CRFDataSingle, kMaxRFEntries> entries;
};

} // namespace vidi
