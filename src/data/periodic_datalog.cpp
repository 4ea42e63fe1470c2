/*
 * Turns the periodic record stream into timed log items through a small state machine. A header
 * record sets the clock and the interval; a gas record of kind 4 or 6 moves the clock on and opens
 * a new reading, which kinds 5 and 7 go on filling. A slot left out of a record keeps the value
 * carried over from earlier ones. Records therefore have to be decoded in log order, since their
 * times and values build on those before.
 */
#include "data/periodic_datalog.h"

#include "data/byte_order.h"
#include "data/instrument_date.h"
#include "data/ole_date_time.h"

#include <atomic>

namespace vidi {

std::time_t InitialDatalogClock() { return MakeLocalTime(1998, 2, 2, 7, 0, 0); }

namespace {

uint64_t NextStamp()
{
    static std::atomic<uint64_t> next{0};
    // Counts from 1, which leaves 0 free to mean that no stamp has been given.
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

uint64_t CPDL::Stamp() const
{
    if (m_stamp == 0) m_stamp = NextStamp();
    return m_stamp;
}

void CPDL::Reset()
{
    m_stamp = 0;
    m_items.clear();
    m_headers.clear();
    m_readingCount = 0;
    m_atmosphericCount = 0;
    m_clock = InitialDatalogClock();
    m_interval = 0;
    m_current = -1;
    m_carried = CPGasReading{};
    m_presencePending = false;
}

CPeriodicItem& CPDL::CurrentReading()
{
    if (m_current < 0) {
        CPeriodicItem item;
        item.time = m_clock;
        item.kind = CPeriodicItem::kGas;
        item.gas = m_carried;
        m_items.push_back(item);
        ++m_readingCount;
        m_current = static_cast<long>(m_items.size()) - 1;
    }
    return m_items[static_cast<size_t>(m_current)];
}

void CPDL::DecodeValues(const uint8_t* d, bool peak)
{
    CPGasReading& reading = CurrentReading().gas;
    const uint8_t mask = d[1];
    const uint8_t* value = d + 2;
    auto& values = peak ? reading.peak : reading.average;
    auto& carried = peak ? m_carried.peak : m_carried.average;
    auto& present = peak ? reading.peakPresent : reading.averagePresent;
    auto& carriedPresent = peak ? m_carried.peakPresent : m_carried.averagePresent;
    // Only slots with a mask bit have a value, packed without gaps: mask 0x05 puts slot 0 in
    // d[2..3] and slot 2 in d[4..5].
    for (size_t k = 0; k < 5; ++k) {
        const bool set = mask & (1u << k);
        if (set) {
            const int32_t v = static_cast<int16_t>(Be16(value));
            value += 2;
            values[k] = v;
            carried[k] = v;
        }
        // Presence flags follow the mask only from an atmospheric record up to and including the
        // next average record; at other times a clear bit leaves them alone.
        if (m_presencePending) {
            present[k] = set;
            carriedPresent[k] = set;
        }
    }
}

int CPDL::DecodeRecord(const uint8_t* d)
{
    m_stamp = 0;
    switch (d[0]) {
    case 1: {
        std::time_t date = m_clock;
        const bool ok = DecodeInstrumentDate(PackedDateArg(d[1], d[2]), &date, nullptr);
        // Counted in units of 15 seconds: 240 puts the clock one hour past the date.
        m_clock = date + static_cast<std::time_t>(Be16(d + 3)) * 15;
        m_interval = static_cast<std::time_t>(d[5]) * 15;
        m_current = -1;
        m_headers.push_back({m_clock, m_interval, m_items.size(), ok});
        return ok ? 1 : 0;
    }
    case 4:
        m_clock += m_interval;
        m_current = -1;
        [[fallthrough]];
    case 5:
        DecodeValues(d, true);
        return 1;
    case 6:
        m_clock += m_interval;
        m_current = -1;
        [[fallthrough]];
    case 7:
        DecodeValues(d, false);
        m_presencePending = false;
        return 1;
    case 9: {
        CPeriodicItem item;
        item.time = m_clock;
        item.kind = CPeriodicItem::kAtmospheric;
        item.atmospheric.pressure = Be16(d + 1);
        item.atmospheric.temperature = static_cast<int8_t>(d[3]);
        m_items.push_back(item);
        ++m_atmosphericCount;
        m_presencePending = true;
        return 1;
    }
    default:
        return 1;
    }
}

} // namespace vidi
