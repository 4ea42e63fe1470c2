/*
 * Checks how request frames are built and how reply frames are judged, without opening a port.
 * PrepareRequest fills a CFrame and Request reads the bytes back; Reply seals a hand-made answer,
 * and Receive plants it in the same frame before AcceptReply returns a status and sets the reply
 * fields. Reply seals with ComputeChecksum itself, so that function is pinned separately by
 * literal values. The last test holds the command catalogue to its length limits and its lookup.
 */
#include "vidi/command_catalogue.h"
#include "vidi/frame.h"
#include "vidi/status.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vidi;
using vidi::test::Bytes;

namespace {

// Takes only the first requestLength bytes, since the buffer may be longer than the frame in it.
std::vector<uint8_t> Request(const CFrame& f) { return {f.request.begin(), f.request.begin() + f.requestLength}; }

// Puts a reply frame into the frame's reply buffer as if `count` bytes had been read.
int Receive(CFrame& f, const std::vector<uint8_t>& bytes, size_t count)
{
    // Zeroing first keeps bytes of an earlier reply out of the test. The copy is clamped to the
    // buffer, while count goes to AcceptReply as given, so a case can claim fewer bytes than were
    // planted.
    f.reply.fill(0);
    std::memcpy(f.reply.data(), bytes.data(), std::min(bytes.size(), f.reply.size()));
    return f.AcceptReply(static_cast<uint32_t>(count));
}

// A sealed reply frame: class, count, id, code, data, ack, checksum.
std::vector<uint8_t> Reply(char cls, uint16_t code, const std::vector<uint8_t>& data, uint8_t ack = 6, int countDelta = 0)
{
    // The seven extra bytes are class, count, ID, two code bytes, ack and checksum; three data
    // bytes make a frame of 10.
    std::vector<uint8_t> r(data.size() + 7, 0);
    r[0] = static_cast<uint8_t>(cls);
    r[2] = 9;
    r[3] = static_cast<uint8_t>(code >> 8);
    r[4] = static_cast<uint8_t>(code);
    for (size_t i = 0; i < data.size(); ++i) r[5 + i] = data[i];
    r[5 + data.size()] = ack;
    // The count covers the whole frame, checksum included. countDelta falsifies it before the
    // checksum is taken, so a wrong count still comes with a matching checksum and only the count
    // can be refused.
    r[1] = static_cast<uint8_t>(r.size() + countDelta);
    r.back() = ComputeChecksum(r.data(), r.size() - 1);
    return r;
}

} // namespace

TEST(Frame, RequestsAreBuiltAndSealedByteForByte)
{
    CFrame f;
    f.PrepareRequest(cmd::kIdentify, 12);
    EXPECT_EQ(Request(f), Bytes({0x05, 0x06, 0x00, 0x01, 0x11, 0x16}));
    // 12 data bytes plus the 7 framing bytes.
    EXPECT_EQ(f.expectedReplyLength, 19);

    f.PrepareRequest(cmd::kReadSensorBasics, 13, uint8_t{1});
    EXPECT_EQ(Request(f), Bytes({0x05, 0x07, 0x00, 0x03, 0x04, 0x01, 0x08}));

    f.instrumentId = 0x2A;
    const uint8_t payload[2] = {2, 1};
    f.PrepareRequest(cmd::kReadPeriodic, 12, payload, 2);
    // 05 08 2A 40 11 02 01 + checksum
    const std::vector<uint8_t> expect = Bytes({0x05, 0x08, 0x2A, 0x40, 0x11, 0x02, 0x01});
    std::vector<uint8_t> got = Request(f);
    // Has to stop the test on a wrong size, because std::equal below reads seven bytes of got
    // without checking its end.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), got.begin()));
    EXPECT_EQ(got.back(), ComputeChecksum(expect.data(), expect.size()));
}

TEST(Frame, ChecksumRule)
{
    // c = (c XOR b) + 1 from 0: 05 -> 06, 06^06+1 = 01, 01^00+1 = 02, 02^01+1 = 04, 04^11+1 = 16
    const uint8_t bytes[] = {0x05, 0x06, 0x00, 0x01, 0x11};
    EXPECT_EQ(ComputeChecksum(bytes, 5), 0x16);
    const uint8_t wrap[] = {0xFF};
    EXPECT_EQ(ComputeChecksum(wrap, 1), 0x00); // (0 ^ FF) + 1 wraps
}

TEST(Frame, ReplyValidation)
{
    const std::vector<uint8_t> data(3, 0x11);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int read; // bytes read; -1 = all
        int status;
        int detail; // expected error detail, -1 = not checked
    };
    std::vector<uint8_t> badSum = Reply('U', 0x0107, data);
    // XOR with a non-zero value is certain to change the byte. The detail expected for this case
    // is the checksum the frame should have carried, not the one received.
    badSum.back() ^= 0x5A;
    const uint8_t goodSum = Reply('U', 0x0107, data).back();
    const Case cases[] = {
        {"good reply", Reply('U', 0x0107, data), -1, kOk, -1},
        {"count one more than read", Reply('U', 0x0107, data, 6, 1), -1, kPartialRead, -1},
        {"short read", Reply('4', 0x0107, data), 7, kReadTimeout, -1},
        {"nothing read", Reply('4', 0x0107, data), 0, kReadTimeout, -1},
        {"NAK", Reply('D', 0x0107, data, 21), -1, kErrNack, 21},
        {"ack 130", Reply('3', 0x0107, data, 130), -1, kSentChecksumBad, 130},
        {"ack 131", Reply('3', 0x0107, data, 131), -1, kInvalidCommand, 131},
        {"ack 132", Reply('3', 0x0107, data, 132), -1, kBadCommandType, 132},
        {"ack 133", Reply('3', 0x0107, data, 133), -1, kEepromError, 133},
        {"ack 134", Reply('3', 0x0107, data, 134), -1, kEepromError2, 134},
        {"ack 135", Reply('3', 0x0107, data, 135), -1, kDataLengthWrong, 135},
        {"ack 0", Reply('3', 0x0107, data, 0), -1, kMissingAck, 0},
        {"bad checksum", badSum, -1, kBadChecksum, static_cast<int>(goodSum)},
        {"unknown class", Reply('Q', 0x0107, data), -1, kReadFileError, -1},
        {"class f is not checked", Bytes({'f', 0, 0}), 3, kOk, -1},
    };
    for (const Case& c : cases) {
        // A fresh frame for each case, so that a status or detail left by the previous one can't
        // satisfy the checks.
        CFrame f;
        f.PrepareRequest(cmd::kReadBattery, 3);
        const int status = Receive(f, c.bytes, c.read < 0 ? c.bytes.size() : static_cast<size_t>(c.read));
        EXPECT_EQ(status, c.status) << c.what;
        if (c.detail >= 0) {
            EXPECT_EQ(f.errorDetail, c.detail) << c.what;
        }
        // lastStatus is checked for failures only; the table makes no claim about it after a good
        // reply.
        if (c.status != kOk) {
            EXPECT_EQ(f.lastStatus, c.status) << c.what;
        }
    }
}

TEST(Frame, GoodReplyPointsAtCodeAndData)
{
    CFrame f;
    f.PrepareRequest(cmd::kReadBattery, 3);
    const std::vector<uint8_t> reply = Reply('U', 0x0107, Bytes({2, 36, 255}));
    ASSERT_EQ(Receive(f, reply, reply.size()), kOk);
    EXPECT_EQ(f.replyClass, 'U');
    EXPECT_EQ(f.replyId, 9);
    // Counts the two code bytes as well as the three data bytes. DecoderData starts after the
    // code, which is why its length is 3.
    EXPECT_EQ(f.replyDataLength, 5);
    EXPECT_EQ(f.replyData[0], 0x01);
    EXPECT_EQ(f.replyData[1], 0x07);
    EXPECT_EQ(f.DecoderData()[0], 2);
    EXPECT_EQ(f.DecoderDataLength(), 3);
}

TEST(Frame, StatusNames)
{
    EXPECT_STREQ(StatusName(1), "WRITEFILE_ERROR");
    EXPECT_STREQ(StatusName(6), "PARTIAL_READ");
    EXPECT_STREQ(StatusName(15), "EEPROM_ERROR");
    // Codes 15 and 16 share one name, so a name can't be mapped back to a single code.
    EXPECT_STREQ(StatusName(16), "EEPROM_ERROR");
    EXPECT_STREQ(StatusName(17), "DATA_LENGTH_WRONG");
    EXPECT_STREQ(StatusName(7), "Unknown");
    EXPECT_STREQ(StatusName(10), "Unknown");
    EXPECT_STREQ(StatusName(-3), "Unknown");
}

TEST(CommandCatalogue, LengthsFitTheFrameBuffers)
{
    for (const CCommand& c : Commands()) {
        EXPECT_LE(c.payloadLength, 16) << c.name;
        EXPECT_LE(c.replyLength, 16) << c.name;
        // Compares addresses: the lookup must return this very entry, so two entries with the same
        // code would fail here.
        EXPECT_EQ(FindCommand(c.code), &c) << c.name;
    }
    EXPECT_EQ(FindCommand(0x4011)->replyLength, 12);
    EXPECT_EQ(FindCommand(0x4012)->replyLength, 16);
    EXPECT_EQ(FindCommand(0x1234), nullptr);
}
