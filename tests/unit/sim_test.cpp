// The simulator's own rules: fault specs, datalog streaming modes, writes that change
// the instrument, and its replies pinned by hand-written bytes.
#include "test_support.h"

#include "sim/fault_plan.h"
#include "sim/instrument_model.h"
#include "sim/profile.h"
#include "vidi/adetect_thread.h"
#include "vidi/link_session.h"

#include <gtest/gtest.h>

using namespace vidi;
using namespace vidi::sim;
using vidi::test::Bytes;

// A spec reads kind:at:arg, and the table pins what happens when arg is left out: nak and refuse
// take 21, truncate 3, delay 1600, class 0x66. Zero is a valid position for disconnect but not for
// checksum, and a missing position, an unknown kind or a fourth field is refused.
TEST(SimFaults, SpecsParse)
{
    struct Case {
        const char* spec;
        bool ok;
        FaultKind kind;
        int at, arg;
    } cases[] = {
        {"checksum:3", true, FaultKind::Checksum, 3, 0}, {"nak:2:133", true, FaultKind::Nak, 2, 133},
        {"nak:2", true, FaultKind::Nak, 2, 21},          {"silence:4:2", true, FaultKind::Silence, 4, 2},
        {"truncate:1", true, FaultKind::Truncate, 1, 3}, {"delay:5", true, FaultKind::Delay, 5, 1600},
        {"disconnect:0", true, FaultKind::Disconnect, 0, 0}, {"refuse:9", true, FaultKind::Refuse, 9, 21},
        {"class:7", true, FaultKind::Class, 7, 0x66},      {"class:7:68", true, FaultKind::Class, 7, 68},
        {"nak", false, FaultKind::Nak, 0, 0},            {"bogus:1", false, FaultKind::Nak, 0, 0},
        {"checksum:0", false, FaultKind::Nak, 0, 0},     {"nak:1:2:3", false, FaultKind::Nak, 0, 0},
    };
    for (const Case& c : cases) {
        CFault f{FaultKind::Nak};
        EXPECT_EQ(ParseFault(c.spec, f), c.ok) << c.spec;
        // Rows that must fail stop here, so their kind, at and arg are only fillers and are not
        // compared.
        if (!c.ok) continue;
        EXPECT_EQ(f.kind, c.kind) << c.spec;
        EXPECT_EQ(f.at, c.at) << c.spec;
        EXPECT_EQ(f.arg, c.arg) << c.spec;
    }
}

TEST(SimFaults, ReplyFaultsChangeTheFrame)
{
    // Transfer mode reply of a class 'U' instrument with ID 7, sealed by hand:
    // 55^0 +1 = 56, ^08 +1 = 5F, ^07 +1 = 59, ^01 +1 = 59, ^17 +1 = 4F, ^01 +1 = 4F, ^06 +1 = 4A.
    const auto good = Bytes({0x55, 0x08, 0x07, 0x01, 0x17, 0x01, 0x06, 0x4A});
    // One plan holds four faults, each bound by its position to a different reply, so the calls
    // below show that a fault touches its own reply and no other.
    CFaultPlan plan;
    for (const char* spec : {"count:1", "nak:2", "truncate:3:2", "checksum:4"}) {
        CFault f{FaultKind::Nak};
        ASSERT_TRUE(ParseFault(spec, f));
        plan.Add(f);
    }
    // ApplyToReply edits the frame in place, so every step starts again from the good bytes.
    auto frame = good;
    plan.ApplyToReply(1, frame);
    EXPECT_EQ(frame[1], 0x09);
    // The wrong count must pass the checksum test, so the frame is sealed again: with byte 1 at 09
    // and the rest unchanged, the same sum ends in 87 instead of 4A.
    EXPECT_EQ(frame.back(), ComputeChecksum(frame.data(), frame.size() - 1)); // still sealed
    frame = good;
    plan.ApplyToReply(2, frame);
    // Byte 6 held the ACK, 06; a nak spec without a code puts the default 21 there.
    EXPECT_EQ(frame[6], 21);
    frame = good;
    plan.ApplyToReply(3, frame);
    // Two bytes are cut from the eight.
    EXPECT_EQ(frame.size(), 6u);
    frame = good;
    plan.ApplyToReply(4, frame);
    EXPECT_EQ(frame.back(), 0x4B);
    frame = good;
    // No fault names reply 5, so the frame must come back byte for byte.
    plan.ApplyToReply(5, frame);
    EXPECT_EQ(frame, good);
}

// Mode 2 starts a transfer, 0 asks for the next chunk and 1 repeats the last one. Each answer
// wraps its records in a header and a closing frame, so ten records make 12 frames.
TEST(SimModel, StreamsDatalogsInChunks)
{
    CInstrumentModel m;
    for (int i = 0; i < 25; ++i) {
        PeriodicFrame f{};
        f[0] = 4;
        // The second byte carries the record's index, which lets the checks below tell which
        // record a frame holds.
        f[1] = static_cast<uint8_t>(i);
        m.periodic.push_back(f);
    }
    auto ask = [&](uint8_t mode, uint8_t count) {
        const uint8_t p[2] = {mode, count};
        return m.Answer(0x4011, p, 2);
    };
    auto start = ask(2, 1); // header, one record, closing
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0].data[2], 0);  // status
    EXPECT_EQ(start[0].data[3], 0);  // count, high byte first
    EXPECT_EQ(start[0].data[4], 25);
    EXPECT_EQ(start[1].data[1], 0);
    auto next = ask(0, 10);
    ASSERT_EQ(next.size(), 12u);
    EXPECT_EQ(next[1].data[1], 1);
    auto again = ask(1, 10); // the same chunk again
    ASSERT_EQ(again.size(), 12u);
    EXPECT_EQ(again[1].data[1], 1);
    // This takes records 11 to 20. The repeat before it must not have moved the position, or the
    // next chunk would not end at record 24.
    ask(0, 10);
    auto last = ask(0, 4);
    ASSERT_EQ(last.size(), 6u);
    EXPECT_EQ(last[4].data[1], 24);
    EXPECT_EQ(ask(0, 0).size(), 2u); // header and closing frame only
}

// Everything goes through Answer, as a host would send it, and each write is confirmed by reading
// back or by looking at the model.
TEST(SimModel, WritesChangeTheInstrument)
{
    CProfile p;
    std::string error;
    ASSERT_TRUE(ParseProfile(R"({"class":"4","id":4,"name":"ABC","serial":66051,
        "sensors":[{"number":2,"gas":"O2","units":"%VOL","resolution":6,"alarms":[[6,195,true,true]]}],
        "periodic":{"generate":5}})",
                             p, error))
        << error;
    // A reference, not a copy: the writes below change the profile's own model.
    CInstrumentModel& m = p.model;
    // 66051 is 0x010203, which is why the identify reply ends in 1, 2, 3. Sensor number 2 sets bit
    // 1 of the mask.
    EXPECT_EQ(m.Serial(), 66051u);
    EXPECT_EQ(m.SensorMask(), 0x02);
    // Identify data: name, mask, serial.
    EXPECT_EQ(m.Answer(0x0111, nullptr, 0)[0].data, Bytes({'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ', 0x02, 0x01, 0x02, 0x03}));
    const uint8_t s2 = 2;
    // The sensor number comes first, then the profile's alarm: code 6, both flags as the top two
    // bits (0xC0) and the value 195. Alarms the profile leaves out read as zeros.
    EXPECT_EQ(m.Answer(0x0201, &s2, 1)[0].data, Bytes({2, 6, 0xC0, 195, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const uint8_t alarms[13] = {2, 1, 0x40, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m.Answer(0x0204, alarms, 13)[0].ack, 6);
    EXPECT_EQ(m.Answer(0x0201, &s2, 1)[0].data[3], 10);
    const uint8_t id = 9, clear = 1;
    m.Answer(0x010D, &id, 1);
    EXPECT_EQ(m.id, 9);
    m.Answer(0x4006, &clear, 1);
    EXPECT_TRUE(m.periodic.empty());
    const uint8_t s5 = 5;
    EXPECT_EQ(m.Answer(0x0304, &s5, 1)[0].ack, 132); // no sensor 5
    EXPECT_EQ(m.Answer(0x7777, nullptr, 0)[0].ack, 131);
    EXPECT_EQ(m.Answer(0x0304, nullptr, 0)[0].ack, 135); // payload missing
}

TEST(SimProfiles, ShippedProfilesLoad)
{
    for (const char* name : {"classU", "class3", "class4", "classD", "duvane", "unknown"}) {
        CProfile p;
        std::string error;
        EXPECT_TRUE(LoadProfile(ResolveProfile(name), p, error)) << name << ": " << error;
    }
    CProfile p;
    std::string error;
    // Sensor number 9 is refused even though the JSON itself is well formed.
    EXPECT_FALSE(ParseProfile("{\"sensors\":[{\"number\":9}]}", p, error));
    EXPECT_FALSE(ParseProfile("not json", p, error));
}

// Known instruments are counted per open document, not just listed. NotifyInstrumentFound returns
// true for a known serial and then leaves onFound uncalled.
TEST(AutoDetect, KnownInstrumentList)
{
    CSilentPrompt prompt;
    CLinkSettings settings;
    // The port factory returns null, so the test needs no serial hardware.
    CLinkSession session(settings, prompt, [] { return std::unique_ptr<CSerialPort>(); });
    CADetectThread& a = session.AutoDetect();
    std::vector<uint32_t> found;
    a.onFound = [&](uint32_t s) { found.push_back(s); };
    EXPECT_FALSE(a.NotifyInstrumentFound(42));
    a.AddKnownInstrument(42);
    a.AddKnownInstrument(42); // a second document of the same instrument
    EXPECT_TRUE(a.NotifyInstrumentFound(42));
    a.RemoveKnownInstrument(42);
    EXPECT_TRUE(a.IsKnownInstrument(42)); // one document still open
    a.RemoveKnownInstrument(42);
    EXPECT_FALSE(a.NotifyInstrumentFound(42));
    // Two calls only: before the first add and after the last remove. The find in between was of a
    // known instrument and must leave no entry.
    EXPECT_EQ(found, (std::vector<uint32_t>{42, 42}));
}
