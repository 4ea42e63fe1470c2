// Any bytes as an instrument's reply: the frame check, then every decoder on the data.
// Byte 0 picks the command whose reply is expected; the rest is what the port delivered.
#include "data/instrument_date.h"
#include "data/sentrova.h"
#include "vidi/command_catalogue.h"
#include "vidi/frame.h"

#include <algorithm>
#include "data/clock.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vidi::CacheLocalTimeZone();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const auto commands = vidi::Commands();
    const vidi::CCommand& command = commands[data[0] % commands.size()];
    ++data;
    --size;

    vidi::CFrame frame;
    frame.PrepareRequest(command.code, command.replyLength);
    const size_t read = std::min(size, static_cast<size_t>(frame.expectedReplyLength));
    std::memcpy(frame.reply.data(), data, read);
    vidi::CSentrova record;
    if (frame.AcceptReply(static_cast<uint32_t>(read)) == 0 && frame.DecoderData()) {
        // A good reply: its data as the download hands it on.
        record.StoreReply(command.code, frame.DecoderData(), static_cast<uint8_t>(frame.DecoderDataLength()));
    }

    // Every decoder on the raw bytes, padded to the longest reply as stored copies are.
    uint8_t padded[16] = {};
    std::memcpy(padded, data, std::min(size, sizeof padded));
    for (const vidi::CCommand& c : commands) record.DecodeReply(c.code, padded);
    uint32_t value = 0;
    std::memcpy(&value, padded, 4);
    std::string text;
    std::time_t t = 0;
    vidi::DecodeInstrumentDate(value, &t, &text);
    return 0;
}
