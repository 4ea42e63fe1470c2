// The simulated instrument: everything it would answer, as reply data per command, and
// how it answers one request (reads, writes that change it, datalog streaming).
#pragma once

#include "sim/log_generator.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vidi::sim {

// One reply frame's data and acknowledge byte.
struct CReplyData {
    uint16_t code = 0;
    std::vector<uint8_t> data; // exactly the reply data length the request expects
    uint8_t ack = 6;
};

class CInstrumentModel {
public:
    char replyClass = 'U'; // the simulator's instruments answer as class 'U' unless a profile says otherwise
    uint8_t id = 0;
    uint8_t lastCommandMode = 0;

    // Reply data of the record-level reads, by command code.
    std::map<uint16_t, std::vector<uint8_t>> reads;
    // Reply data of the per-sensor reads, by (command code, sensor number).
    std::map<std::pair<uint16_t, int>, std::vector<uint8_t>> sensorReads;
    // Response factor entries as 0x011E answers them: index, name (8), three factors.
    std::vector<std::array<uint8_t, 15>> rfEntries;
    std::vector<PeriodicFrame> periodic;
    std::vector<SessionFrame> session;
    // The time the instrument's clock was last set to (packed date, hour, minute).
    std::array<uint8_t, 4> clock{};

    // Answers one valid request addressed to this instrument: the frames to send in
    // order (one for most commands; header, records and closing frame for datalogs).
    std::vector<CReplyData> Answer(uint16_t code, const uint8_t* payload, int payloadLength);

    uint32_t Serial() const;
    uint8_t SensorMask() const;

private:
    struct CStream {
        size_t next = 0;       // next record to send
        size_t lastStart = 0;  // first record of the last chunk
        size_t lastCount = 0;  // records of the last chunk
        bool started = false;
    };
    template <typename Frames>
    std::vector<CReplyData> Stream(uint16_t code, const Frames& frames, CStream& s, uint8_t mode, uint8_t count);
    void ApplyWrite(uint16_t code, const uint8_t* p);

    CStream m_periodicStream, m_sessionStream;
    uint16_t m_previousCode = 0;
};

} // namespace vidi::sim
