/*
 * Turns single 0x4012 frames into session events in two independent ways: CSDL appends them to one
 * flat list, while CSessionList groups them into sessions. Each keeps its own clock, which a kind
 * 1 record moves and which stamps the events that follow, so frames have to be decoded in the
 * order they were logged.
 */
#include "data/session_datalog.h"

#include "data/byte_order.h"
#include "data/instrument_date.h"

#include <cstring>

namespace vidi {
namespace {

CSessionEvent MakeEvent(const uint8_t* d, int length, std::time_t time)
{
    CSessionEvent e;
    e.time = time;
    e.kind = d[0];
    e.dataLength = length;
    // The longest length SessionEventLength gives is 15, exactly the size of the data array; a
    // longer kind would need a larger array.
    std::memcpy(e.data.data(), d + 1, static_cast<size_t>(length));
    return e;
}

} // namespace

int SessionEventLength(int kind)
{
    switch (kind) {
    case 0x10: case 0x11: case 0x12: return 5;
    case 0x13: return 12;
    case 0x14: return 6;
    case 0x20: return 14;
    case 0x21: return 4;
    case 0x22: return 15;
    default: return -1;
    }
}

void ApplyTimeRecord(const uint8_t* d, std::time_t& clock)
{
    if (d[1] >= 8) {
        std::time_t date = clock;
        DecodeInstrumentDate(PackedDateArg(d[1], d[2]), &date, nullptr);
        // The count is in 15-second units: 240 adds 3600 seconds to the decoded date.
        clock = date + static_cast<std::time_t>(Be16(d + 3)) * 15;
    } else {
        const uint32_t minutes = Be32(d + 1);
        DecodeInstrumentDate(minutes, &clock, nullptr);
    }
}

void CSDL::Reset()
{
    m_events.clear();
    m_clock = InitialDatalogClock();
}

int CSDL::DecodeRecord(const uint8_t* d)
{
    if (d[0] == 1) {
        ApplyTimeRecord(d, m_clock);
    } else if (int length = SessionEventLength(d[0]); length >= 0) {
        m_events.push_back(MakeEvent(d, length, m_clock));
    }
    return 1;
}

CSessionItem& CSessionList::OpenSession()
{
    CSessionItem session;
    session.startTime = m_clock;
    session.endTime = m_clock;
    m_sessions.push_back(std::move(session));
    m_current = static_cast<long>(m_sessions.size()) - 1;
    return m_sessions.back();
}

void CSessionList::Build(const uint8_t* d)
{
    if (d[0] == 1) {
        ApplyTimeRecord(d, m_clock);
        return;
    }
    const int length = SessionEventLength(d[0]);
    // A log that does not begin with a power on (0x10) still gets a session, so its first events
    // have a place to go.
    CSessionItem& session = (d[0] == 0x10 || m_current < 0) ? OpenSession() : m_sessions[size_t(m_current)];
    session.endTime = m_clock;
    if (length >= 0) session.events.push_back(MakeEvent(d, length, m_clock));
}

void CSessionList::Clear()
{
    m_sessions.clear();
    m_current = -1;
}

} // namespace vidi
