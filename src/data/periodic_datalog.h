// The periodic datalog: gas readings (peak and average per sensor slot) and atmospheric
// readings, decoded from the 0x4011 record stream.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

namespace vidi {

constexpr int kPeriodicFrameData = 12; // data bytes of one 0x4011 record frame
constexpr int kSessionFrameData = 16;  // data bytes of one 0x4012 record frame

// Initial datalog clock: 1998-02-02 07:00:00 local time.
std::time_t InitialDatalogClock();

struct CDataLogItem {
    std::time_t time = 0;
    int32_t kind = 0;
};

struct CPGasReading {
    std::array<bool, 5> averagePresent{};
    std::array<bool, 5> peakPresent{};
    std::array<int32_t, 5> average{};
    std::array<int32_t, 5> peak{};
    bool operator==(const CPGasReading&) const = default;
};

struct CPAtmospheric {
    uint16_t pressure = 0;  // mm Hg
    int8_t temperature = 0; // degrees C
    bool operator==(const CPAtmospheric&) const = default;
};

// One item of the periodic log: kind 1 uses `gas`, kind 2 uses `atmospheric`.
struct CPeriodicItem : CDataLogItem {
    static constexpr int32_t kGas = 1;
    static constexpr int32_t kAtmospheric = 2;
    CPGasReading gas;
    CPAtmospheric atmospheric;
    bool operator==(const CPeriodicItem& o) const
    {
        return time == o.time && kind == o.kind && gas == o.gas && atmospheric == o.atmospheric;
    }
};

// A header record of the periodic log: the instrument was switched on, or its clock or its
// logging interval was set. `position` is the number of items logged before it.
struct CPeriodicHeader {
    std::time_t time = 0;     // the clock the header set
    std::time_t interval = 0; // seconds
    size_t position = 0;
    bool dateDecoded = true;  // false: the packed date did not decode; the clock kept its day
    bool operator==(const CPeriodicHeader&) const = default;
};

class CPDL {
public:
    CPDL() { Reset(); }

    // Decodes one record (kind byte first, 12 bytes). Returns 1, or for a header the
    // success of its date decoding.
    int DecodeRecord(const uint8_t* data);
    void Reset();

    const std::vector<CPeriodicItem>& Items() const { return m_items; }
    const std::vector<CPeriodicHeader>& Headers() const { return m_headers; }
    int ReadingCount() const { return m_readingCount; }
    int AtmosphericCount() const { return m_atmosphericCount; }
    std::time_t Clock() const { return m_clock; }
    std::time_t Interval() const { return m_interval; }
    void Reserve(size_t n) { m_items.reserve(n); }
    // Changes after every record decoded and every reset, and is never the same for two
    // different contents: what was built from a log is still good while its stamp is. Given
    // on first asking after a change, so not to be asked from two threads at once.
    uint64_t Stamp() const;

private:
    CPeriodicItem& CurrentReading();
    void DecodeValues(const uint8_t* data, bool peak);

    std::vector<CPeriodicItem> m_items;
    std::vector<CPeriodicHeader> m_headers;
    int m_readingCount = 0;
    int m_atmosphericCount = 0;
    std::time_t m_clock = 0;
    std::time_t m_interval = 0;
    long m_current = -1; // index of the current gas reading, -1 for none
    CPGasReading m_carried;
    bool m_presencePending = false;
    mutable uint64_t m_stamp = 0; // 0: changed since the last stamp was given
};

} // namespace vidi
