/*
 * Plays the instrument's side of the protocol: Answer takes a command with its payload and returns
 * the reply frames' data with their acknowledge codes. Plain reads come from tables keyed by
 * command code, per-sensor reads from one keyed by code and sensor, and the two logs go out in
 * chunks through Stream. ApplyWrite stores a written value under the matching read command, so a
 * later read returns it.
 */
#include "sim/instrument_model.h"

#include "vidi/command_catalogue.h"

#include <algorithm>
#include <cstring>

namespace vidi::sim {
namespace {

constexpr uint8_t kAckInvalidCommand = 131;
constexpr uint8_t kAckBadCommandType = 132;
constexpr uint8_t kAckDataLengthWrong = 135;

// Cuts or zero-fills the data to the given length; a negative length counts as zero.
std::vector<uint8_t> Sized(std::vector<uint8_t> v, int length)
{
    v.resize(static_cast<size_t>(std::max(0, length)), 0);
    return v;
}

} // namespace

// The serial number is bytes 9 to 11 of the identify reply, high byte first: 1, 2, 3 gives 66051.
// It is 0 while that reply is absent or too short.
uint32_t CInstrumentModel::Serial() const
{
    auto it = reads.find(cmd::kIdentify);
    if (it == reads.end() || it->second.size() < 12) return 0;
    const auto& d = it->second;
    return (uint32_t(d[9]) << 16) | (uint32_t(d[10]) << 8) | d[11];
}

uint8_t CInstrumentModel::SensorMask() const
{
    auto it = reads.find(cmd::kIdentify);
    return it == reads.end() || it->second.size() < 9 ? 0 : it->second[8];
}

// Sends a header, up to `count` records and a closing frame, and remembers the chunk in `s`. With
// 10 records and count 4, mode 2 sends records 0 to 3, mode 0 then sends 4 to 7, mode 1 repeats 4
// to 7, and another mode 0 sends 8 and 9.
template <typename Frames>
std::vector<CReplyData> CInstrumentModel::Stream(uint16_t code, const Frames& frames, CStream& s, uint8_t mode, uint8_t count)
{
    const int length = code == cmd::kReadPeriodic ? 12 : 16;
    const size_t total = frames.size();
    size_t start = s.next;
    size_t n = count;
    if (mode == 2 || (mode == 1 && !s.started)) {
        start = 0;                                   // from the beginning
    } else if (mode == 1) {
        start = s.lastStart;                         // the last chunk again
        // A repeat sends no more than the last chunk held, unless that chunk was empty; then the
        // requested count stands.
        n = std::min<size_t>(n, s.lastCount ? s.lastCount : n);
    }
    // The start is limited first so that the unsigned total - start cannot wrap if the log has
    // become shorter than the remembered position.
    start = std::min(start, total);
    n = std::min(n, total - start);

    std::vector<CReplyData> out;
    std::vector<uint8_t> header(static_cast<size_t>(length), 0);
    header[0] = mode;
    header[1] = count;
    header[2] = 0; // status: ready
    // The header gives the size of the whole log, not of this chunk, high byte first: 2000 records
    // give 7 and 208.
    header[3] = static_cast<uint8_t>(total >> 8);
    header[4] = static_cast<uint8_t>(total & 0xFF);
    out.push_back({code, header, 6});
    for (size_t i = 0; i < n; ++i)
        out.push_back({code, std::vector<uint8_t>(frames[start + i].begin(), frames[start + i].end()), 6});
    std::vector<uint8_t> closing(static_cast<size_t>(length), 0);
    closing[0] = 0xFF;
    out.push_back({code, closing, 6});

    s.started = true;
    s.lastStart = start;
    s.lastCount = n;
    s.next = start + n;
    return out;
}

// Does not check the payload size itself; it relies on Answer having compared it with the
// catalogue, whose length must cover every byte copied here.
void CInstrumentModel::ApplyWrite(uint16_t code, const uint8_t* p)
{
    switch (code) {
    case cmd::kWriteAlarms: sensorReads[{cmd::kReadAlarms, p[0]}] = std::vector<uint8_t>(p, p + 13); break;
    case cmd::kWriteDisplayOptions: reads[cmd::kReadDisplayOptions] = {p[0], p[1]}; break;
    case cmd::kWriteRF: {
        const size_t index = p[1];
        // An index beyond the table makes it grow, so entries may be written in any order.
        if (index >= rfEntries.size()) rfEntries.resize(index + 1);
        auto& e = rfEntries[index];
        e[0] = p[1];
        std::memcpy(e.data() + 1, p + 2, 14);
        break;
    }
    case cmd::kWriteRFHeader: reads[cmd::kReadRFHeader] = {p[0], p[1], p[2]}; break;
    case cmd::kSetInstrumentId: id = p[0]; break;
    case cmd::kWriteName: {
        auto& ident = reads[cmd::kIdentify];
        ident.resize(12, 0);
        // The name fills only the first 8 bytes of the identify reply, leaving the sensor mask and
        // serial number behind it intact.
        std::memcpy(ident.data(), p, 8);
        break;
    }
    case cmd::kWriteBacklight: reads[cmd::kReadBacklight] = {p[0]}; break;
    case cmd::kWriteGeneralOptions: reads[cmd::kReadGeneralOptions] = {p[0], p[1]}; break;
    case cmd::kWriteDatalogOptions: reads[cmd::kReadDatalogOptions] = {p[0], p[1], p[2]}; break;
    case cmd::kWriteCalibrationDue: reads[cmd::kReadCalibrationDue] = {p[0], p[1]}; break;
    case cmd::kClearDatalog:
        // The read position goes with the records, so the next read does not resume at a place in
        // the erased log.
        if (p[0] == 1) periodic.clear(), m_periodicStream = {};
        if (p[0] == 2) session.clear(), m_sessionStream = {};
        break;
    case cmd::kSetClock: std::memcpy(clock.data(), p, 4); break;
    case cmd::kTransferMode: lastCommandMode = p[0]; break;
    default: break;
    }
}

std::vector<CReplyData> CInstrumentModel::Answer(uint16_t code, const uint8_t* p, int n)
{
    const uint16_t previous = m_previousCode; // the last command other than the clock
    // Noted before any check, so even a refused command counts as the previous one. The clock
    // leaves it alone, so a second clock command after the alarm time still gets 4 bytes.
    if (code != cmd::kSetClock) m_previousCode = code;
    const CCommand* c = FindCommand(code);
    if (!c) return {{code, {}, kAckInvalidCommand}};
    int length = c->replyLength;
    // The clock is answered with the time set during a read-out (after the alarm time)
    // and with a bare acknowledge when the options are written.
    if (code == cmd::kSetClock) length = previous == cmd::kReadAlarmTime ? 4 : 0;
    // Refusals of a known command keep its normal reply length, filled with zeros; an unknown
    // command has no length and gets no data.
    if (n != c->payloadLength) return {{code, Sized({}, length), kAckDataLengthWrong}};

    switch (code) {
    case cmd::kReadPeriodic: return Stream(code, periodic, m_periodicStream, p[0], p[1]);
    case cmd::kReadSession: return Stream(code, session, m_sessionStream, p[0], p[1]);
    case cmd::kReadRF: {
        if (p[0] >= rfEntries.size()) return {{code, Sized({}, length), kAckBadCommandType}};
        const auto& e = rfEntries[p[0]];
        return {{code, std::vector<uint8_t>(e.begin(), e.end()), 6}};
    }
    default: break;
    }
    // Must come before the write path below: a sensor without stored data is then refused instead
    // of having its request echoed as a write.
    if (c->perSensor || code == cmd::kReadDefaultAlarms) {
        auto it = sensorReads.find({code, p[0]});
        if (it == sensorReads.end()) return {{code, Sized({}, length), kAckBadCommandType}};
        return {{code, Sized(it->second, length), 6}};
    }
    if (c->payloadLength == 0) {
        auto it = reads.find(code);
        if (it == reads.end()) return {{code, Sized({}, length), kAckInvalidCommand}};
        return {{code, Sized(it->second, length), 6}};
    }
    // Writes: take the values, echo them.
    ApplyWrite(code, p);
    // For the clock, `length` cuts this echo to nothing except after the alarm time.
    return {{code, Sized(std::vector<uint8_t>(p, p + n), length), 6}};
}

} // namespace vidi::sim
