/*
 * Builds sealed requests and turns raw replies into a status and a pointer to the data. Preparing
 * a request also fixes the reply length to expect; once the reply buffer is filled, AcceptReply
 * sorts by class and passes known ones to CheckReply. Both directions share one object, so a reply
 * must be judged before the next request is prepared.
 */
#include "vidi/frame.h"

#include "data/class_table.h"
#include "vidi/status.h"

#include <algorithm>
#include <cstring>

namespace vidi {

// Adding 1 makes byte order count: 05 07 gives 6, then 2, but 07 05 gives 8, then 14.
uint8_t ComputeChecksum(const uint8_t* bytes, size_t count)
{
    uint8_t c = 0;
    for (size_t i = 0; i < count; ++i) c = static_cast<uint8_t>((c ^ bytes[i]) + 1);
    return c;
}

bool IsKnownReplyClass(uint8_t c) { return IsKnownClass(static_cast<char>(c)); }

// The clamps keep a request within 40 bytes: at most 34 of payload, plus start, length, id, two
// code bytes and checksum.
void CFrame::Begin(uint16_t code, int replyLength, int payloadLength)
{
    payloadLength = std::clamp(payloadLength, 0, kMaxPayload);
    replyLength = std::clamp(replyLength, 0, kMaxReplyData);
    requestLength = payloadLength + 6;
    expectedReplyLength = replyLength + 7;
    request[0] = kRequestStart;
    request[1] = static_cast<uint8_t>(requestLength);
    request[2] = static_cast<uint8_t>(instrumentId);
    request[3] = static_cast<uint8_t>(code >> 8);
    request[4] = static_cast<uint8_t>(code & 0xFF);
}

void CFrame::PrepareRequest(uint16_t code, int replyLength)
{
    Begin(code, replyLength, 0);
    ComputeChecksum();
}

void CFrame::PrepareRequest(uint16_t code, int replyLength, uint8_t payload)
{
    Begin(code, replyLength, 1);
    request[5] = payload;
    ComputeChecksum();
}

void CFrame::PrepareRequest(uint16_t code, int replyLength, const uint8_t* payload, int count)
{
    // Begin's own clamp would not limit the memcpy below, which could then run past the buffer.
    count = std::clamp(count, 0, kMaxPayload);
    Begin(code, replyLength, count);
    if (count > 0) std::memcpy(request.data() + 5, payload, static_cast<size_t>(count));
    ComputeChecksum();
}

void CFrame::ComputeChecksum()
{
    const size_t n = static_cast<size_t>(requestLength);
    // Has to follow the last change to the request. The vidi:: is needed because the member hides
    // the free function.
    request[n - 1] = vidi::ComputeChecksum(request.data(), n - 1);
}

int CFrame::CheckReply()
{
    replyId = reply[2];
    // With 13 data bytes expected, 19 bytes read is a time-out; 20 read with a length byte of 21
    // is a partial read.
    if (bytesRead < static_cast<uint32_t>(expectedReplyLength)) return Fail(kReadTimeout);
    const uint32_t count = reply[1];
    if (bytesRead != count) return Fail(kPartialRead);
    // count == bytesRead >= 7 here, so both indexes lie inside the bytes read.
    const uint8_t ack = reply[count - 2];
    if (ack == kAck) {
        const uint8_t sum = vidi::ComputeChecksum(reply.data(), count - 1);
        if (sum != reply[count - 1]) {
            errorDetail = sum;
            return Fail(kBadChecksum);
        }
        replyData = reply.data() + 3;
        // An expected 20 gives 15: two code bytes and 13 of data.
        replyDataLength = expectedReplyLength - 5;
        return kOk;
    }
    // Keeps the raw byte, which still identifies an unlisted answer after kMissingAck.
    errorDetail = ack;
    switch (ack) {
    case 21: return Fail(kErrNack);
    case 130: return Fail(kSentChecksumBad);
    case 131: return Fail(kInvalidCommand);
    case 132: return Fail(kBadCommandType);
    case 133: return Fail(kEepromError);
    case 134: return Fail(kEepromError2);
    case 135: return Fail(kDataLengthWrong);
    default: return Fail(kMissingAck);
    }
}

int CFrame::AcceptReply(uint32_t read)
{
    bytesRead = std::min<uint32_t>(read, kFrameBufferSize);
    // Nothing arrived: a time-out, whatever an earlier reply left in the buffer.
    replyClass = bytesRead ? static_cast<char>(reply[0]) : 0;
    if (bytesRead == 0) return Fail(kReadTimeout);
    if (IsKnownReplyClass(static_cast<uint8_t>(replyClass))) return CheckReply();
    // replyData is left untouched and may still be set from an earlier reply, so callers must test
    // the class as well.
    if (replyClass == 'f') return kOk;
    return Fail(kReadFileError);
}

} // namespace vidi
