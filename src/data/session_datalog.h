// The session datalog: a flat list of events (CSDL) and the same events grouped into
// sessions (CSessionList), decoded from the 0x4012 record stream.
#pragma once

#include "data/periodic_datalog.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

namespace vidi {

// Number of data bytes after the kind byte of an event kind, or -1 when the kind is not
// an event (the time record, kind 1, is not an event either).
int SessionEventLength(int kind);

struct CSessionEvent : CDataLogItem { // kind holds the event code
    int32_t dataLength = 0;
    std::array<uint8_t, 15> data{};
    bool operator==(const CSessionEvent& o) const
    {
        return time == o.time && kind == o.kind && dataLength == o.dataLength && data == o.data;
    }
};

struct CSessionItem {
    bool shownInReport = true;
    bool pendingShown = true;
    std::time_t startTime = 0;
    std::time_t endTime = 0;
    std::vector<CSessionEvent> events;
};

// Applies a time record (kind 1) to a clock.
void ApplyTimeRecord(const uint8_t* data, std::time_t& clock);

class CSDL {
public:
    CSDL() { Reset(); }

    int DecodeRecord(const uint8_t* data); // returns 1
    void Reset();

    const std::vector<CSessionEvent>& Events() const { return m_events; }
    int EventCount() const { return static_cast<int>(m_events.size()); }
    std::time_t Clock() const { return m_clock; }

private:
    std::vector<CSessionEvent> m_events;
    std::time_t m_clock = 0;
};

// The sessions of a record with their own clock and current session.
class CSessionList {
public:
    void Build(const uint8_t* data); // one session frame
    void Clear();                    // sessions and current session; the clock stays

    const std::vector<CSessionItem>& Sessions() const { return m_sessions; }
    std::vector<CSessionItem>& Sessions() { return m_sessions; }
    std::time_t Clock() const { return m_clock; }
    const CSessionItem* Current() const { return m_current < 0 ? nullptr : &m_sessions[size_t(m_current)]; }

private:
    CSessionItem& OpenSession();

    std::vector<CSessionItem> m_sessions;
    std::time_t m_clock = 0;
    long m_current = -1;
};

} // namespace vidi
