// Request and reply frames: building, sealing and validating them. The state of one
// transfer's frames (request and reply buffers, last status, reply data) lives here; the
// port side (writing and reading) is added by the transfer base.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vidi {

constexpr uint8_t kRequestStart = 0x05;
constexpr uint8_t kAck = 6;
constexpr size_t kFrameBufferSize = 40;
constexpr int kMaxPayload = kFrameBufferSize - 6;
constexpr int kMaxReplyData = kFrameBufferSize - 7;

// Checksum of bytes: c = (c XOR b) + 1, modulo 256, from 0.
uint8_t ComputeChecksum(const uint8_t* bytes, size_t count);

// Reply classes the link knows; 'f' is accepted without validation.
bool IsKnownReplyClass(uint8_t c);

class CFrame {
public:
    // The three forms: no payload, one payload byte, n payload bytes.
    void PrepareRequest(uint16_t code, int replyDataLength);
    void PrepareRequest(uint16_t code, int replyDataLength, uint8_t payload);
    void PrepareRequest(uint16_t code, int replyDataLength, const uint8_t* payload, int count);

    // Seals the request: checksum of bytes 0 .. length-2 into the last byte.
    void ComputeChecksum();

    // Validates the reply buffer of a '3', '4', 'D' or 'U' reply after `bytesRead` bytes
    // were read. Returns a status; on success the reply data pointer is set.
    int CheckReply();

    // Classifies a reply after a read of `bytesRead` bytes into the reply buffer: the
    // reply class decides whether it is checked, accepted ('f') or refused (4).
    int AcceptReply(uint32_t bytesRead);

    // Frame state (as the transfers see it)
    int requestLength = 0;
    int expectedReplyLength = 0;
    std::array<uint8_t, kFrameBufferSize> request{};
    std::array<uint8_t, kFrameBufferSize> reply{};
    uint32_t bytesWritten = 0;
    uint32_t bytesRead = 0;
    int lastStatus = 0;
    int errorDetail = 0;
    char replyClass = 0;
    int replyId = 0;
    const uint8_t* replyData = nullptr; // reply byte 3: the code, then the data
    int replyDataLength = 0;            // expected reply length - 5
    int instrumentId = 0;

    // Reply data as the decoders take it (reply byte 5 on), and its length.
    const uint8_t* DecoderData() const { return replyData ? replyData + 2 : nullptr; }
    int DecoderDataLength() const { return replyDataLength - 2; }

private:
    void Begin(uint16_t code, int replyDataLength, int payloadLength);
    int Fail(int status)
    {
        lastStatus = status;
        return status;
    }
};

} // namespace vidi
