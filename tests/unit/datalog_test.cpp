/*
 * Feeds hand-made log records to the periodic and session decoders and checks the items, events
 * and sessions they build. Both logs work as a stream: a header record of kind 1 sets the clock,
 * and the records after it are dated from that clock, so the order of the calls in a test is part
 * of its input. Session records go through two decoders, one keeping a flat event list and one
 * grouping events into sessions, and the tests compare both views. The last test checks that
 * clearing a log empties the raw copies together with what was decoded from them.
 */
#include "data/clock.h"
#include "data/instrument_date.h"
#include "data/sentrova.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace vidi;
using vidi::test::Local;
using vidi::test::Padded;

namespace {

// A periodic record is 12 bytes long, so the short lists in the tests are brought to that length
// before decoding.
void Periodic(CPDL& pdl, std::initializer_list<int> record) { pdl.DecodeRecord(Padded(record, 12).data()); }

std::vector<uint8_t> Session(std::initializer_list<int> record) { return Padded(record, 16); }

// Gives one record to both decoders, as each keeps its own state; feeding just one would let the
// event list and the sessions drift apart.
void Feed(CSentrova& r, std::initializer_list<int> record)
{
    auto d = Session(record);
    r.sdl.DecodeRecord(d.data());
    r.BuildSessionItems(d.data());
}

// Records store two-byte values with the high byte first.
int Hi(uint16_t v) { return v >> 8; }
int Lo(uint16_t v) { return v & 0xFF; }

} // namespace

TEST(PeriodicDatalog, CarriesValuesAndDecidesPresence)
{
    CPDL pdl;
    // Time of day and interval count in units of 15 seconds: 2400 x 15 s is 36000 s, or 10:00:00,
    // and 4 x 15 s is 60 s.
    const uint16_t date = EncodePackedDate(2004, 3, 1);
    Periodic(pdl, {1, Hi(date), Lo(date), 2400 >> 8, 2400 & 0xFF, 4}); // 10:00:00, 60 s
    Periodic(pdl, {9, 760 >> 8, 760 & 0xFF, 22});
    // The byte after the kind is a mask of the slots that follow, so 0x03 brings values for slots
    // 1 and 2. Kinds 5 and 7 add peaks and averages to the current interval, while kind 4 moves on
    // by one interval first.
    Periodic(pdl, {5, 0x03, 0, 10, 0, 209});
    Periodic(pdl, {7, 0x03, 0, 5, 0, 208});
    Periodic(pdl, {4, 0x01, 0, 12});
    Periodic(pdl, {7, 0x01, 0, 6});

    const auto& items = pdl.Items();
    // Six records make three items: the header makes none, and each average record joins the
    // reading begun by the peaks before it.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, CPeriodicItem::kAtmospheric);
    EXPECT_EQ(Local(items[0].time), "2004-03-01 10:00:00");
    EXPECT_EQ(items[0].atmospheric.pressure, 760);
    EXPECT_EQ(items[0].atmospheric.temperature, 22);

    EXPECT_EQ(Local(items[1].time), "2004-03-01 10:00:00");
    EXPECT_EQ(items[1].gas.peak[0], 10);
    EXPECT_EQ(items[1].gas.peak[1], 209);
    EXPECT_EQ(items[1].gas.average[0], 5);
    EXPECT_EQ(items[1].gas.average[1], 208);

    EXPECT_EQ(Local(items[2].time), "2004-03-01 10:01:00");
    EXPECT_EQ(items[2].gas.peak[0], 12);
    EXPECT_EQ(items[2].gas.peak[1], 209); // carried
    EXPECT_EQ(items[2].gas.average[0], 6);
    EXPECT_EQ(items[2].gas.average[1], 208);
    // Slot 2 counts as present in the second reading although its masks were 0x01, because its
    // values are carried on. Slot 3 was never sent and stays absent.
    for (const CPeriodicItem* item : {&items[1], &items[2]}) {
        EXPECT_TRUE(item->gas.peakPresent[0] && item->gas.peakPresent[1]);
        EXPECT_TRUE(item->gas.averagePresent[0] && item->gas.averagePresent[1]);
        EXPECT_FALSE(item->gas.peakPresent[2] || item->gas.averagePresent[2]);
    }
    EXPECT_EQ(pdl.ReadingCount(), 2);
    EXPECT_EQ(pdl.AtmosphericCount(), 1);
}

TEST(PeriodicDatalog, RecordKindsAndValues)
{
    CPDL pdl;
    // Without a header the decoder counts from its built-in start time, so this is read before any
    // record is decoded.
    const std::time_t start = pdl.Clock();
    EXPECT_EQ(Local(start), "1998-02-02 07:00:00");
    Periodic(pdl, {4, 0x05, 0, 1, 0, 2});       // no header: interval 0, initial clock
    Periodic(pdl, {6, 0x01, 0xFF, 0xFE});       // next interval, signed value
    Periodic(pdl, {9, 0x02, 0xF8, 0xF6});       // -10 C
    Periodic(pdl, {2, 1, 2, 3});                // ignored
    Periodic(pdl, {0x42});                      // ignored
    const auto& items = pdl.Items();
    // Kinds 2 and 0x42 add nothing, so five records leave three items.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].time, start);
    EXPECT_EQ(items[0].gas.peak[0], 1);
    EXPECT_EQ(items[0].gas.peak[2], 2); // mask 0x05: slots 1 and 3
    EXPECT_EQ(items[1].time, start);    // interval 0
    EXPECT_EQ(items[1].gas.peak[2], 2); // carried from the first reading
    EXPECT_EQ(items[1].gas.average[0], -2);
    EXPECT_EQ(items[2].atmospheric.temperature, -10);
    EXPECT_EQ(items[2].atmospheric.pressure, 760);
}

TEST(PeriodicDatalog, HeaderWithBadDateKeepsClockAndAddsTimeOfDay)
{
    CPDL pdl;
    const std::time_t start = pdl.Clock();
    auto d = Padded({1, 0x3E, 0x4A, 0, 4, 8}, 12); // year offset 74
    // The date is refused but the rest of the header is used: 4 x 15 s moves the old clock on by
    // 60 s, and 8 x 15 s sets the interval to 120 s.
    EXPECT_EQ(pdl.DecodeRecord(d.data()), 0);
    EXPECT_EQ(pdl.Clock(), start + 60);
    EXPECT_EQ(pdl.Interval(), 120);
}

TEST(SessionDatalog, GroupsEventsIntoSessions)
{
    CSentrova r;
    const uint16_t date = EncodePackedDate(2004, 3, 2);
    Feed(r, {1, Hi(date), Lo(date), 1440 >> 8, 1440 & 0xFF}); // 06:00:00
    Feed(r, {0x10, 0, 4, 37, 80, 1});
    Feed(r, {0x11, 0, 4, 36, 81, 0});
    Feed(r, {1, Hi(date), Lo(date), 1560 >> 8, 1560 & 0xFF}); // 06:30:00
    Feed(r, {0x13, 8, 0x01, 0, 25});

    // Kind 0x10 opens the session, and the second header neither closes it nor counts as an event.
    ASSERT_EQ(r.Sessions().size(), 1u);
    const CSessionItem& s = r.Sessions()[0];
    EXPECT_EQ(Local(s.startTime), "2004-03-02 06:00:00");
    EXPECT_EQ(Local(s.endTime), "2004-03-02 06:30:00");
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[2].kind, 0x13);
    EXPECT_EQ(s.events[2].dataLength, 12);
    // Event data starts after the kind byte, so data[3] is the fifth byte of the record.
    EXPECT_EQ(s.events[2].data[3], 25);

    const auto& flat = r.sdl.Events();
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(Local(flat[0].time), "2004-03-02 06:00:00");
    EXPECT_EQ(Local(flat[1].time), "2004-03-02 06:00:00");
    EXPECT_EQ(Local(flat[2].time), "2004-03-02 06:30:00");
    EXPECT_EQ(r.sdl.EventCount(), 3);
}

TEST(SessionDatalog, SessionsOpenOnPowerOnOrForStrayEvents)
{
    CSentrova r;
    Feed(r, {0x11, 0, 4, 37, 80, 0}); // before any power-on: a session is opened for it
    ASSERT_EQ(r.Sessions().size(), 1u);
    // No header has been fed yet, so the session starts at the clock's initial value.
    EXPECT_EQ(r.Sessions()[0].startTime, r.sessions.Clock());
    EXPECT_EQ(r.Sessions()[0].events.size(), 1u);

    const uint16_t date = EncodePackedDate(2010, 6, 1);
    Feed(r, {0x10, 0, 4, 37, 80, 0});
    Feed(r, {1, Hi(date), Lo(date), 0, 40});  // 00:10:00
    Feed(r, {0x15, 1, 2, 3});                 // not an event: no event, but the end moves
    ASSERT_EQ(r.Sessions().size(), 2u);
    // Current points into the list that Sessions returns, at the newest entry.
    EXPECT_EQ(r.sessions.Current(), &r.Sessions()[1]);
    EXPECT_EQ(r.Sessions()[1].events.size(), 1u);
    EXPECT_EQ(Local(r.Sessions()[1].endTime), "2010-06-01 00:10:00");
    EXPECT_EQ(r.sdl.EventCount(), 2);
}

TEST(SessionDatalog, MinutesAgoTimeRecordFollowsTheClock)
{
    // Must be in place before the header is decoded, since the record is dated relative to the
    // present time.
    CFixedClock clock(MakeLocalTime(2026, 12, 13, 12, 0, 30));
    CSentrova r;
    // A header whose date bytes are zero holds minutes before now: 0x3C is 60, so 12:00:30 becomes
    // 11:00, with the seconds dropped.
    Feed(r, {1, 0x00, 0x00, 0x00, 0x3C});
    Feed(r, {0x10, 0, 4, 37, 80, 0});
    EXPECT_EQ(Local(r.sdl.Events()[0].time), "2026-12-13 11:00:00");
}

TEST(Record, ClearingDatalogs)
{
    CSentrova r;
    auto p = Padded({5, 1, 0, 3}, 12);
    // StoreReply both keeps the raw copy and decodes it, so the two kinds of data must be cleared
    // together.
    r.StoreReply(0x4011, p.data(), 12);
    auto s = Session({0x10, 0, 1, 2, 3, 4});
    r.StoreReply(0x4012, s.data(), 16);
    ASSERT_EQ(r.pdl.Items().size(), 1u);
    ASSERT_EQ(r.Sessions().size(), 1u);
    r.ClearPeriodicData();
    r.ClearSessionData();
    EXPECT_TRUE(r.pdl.Items().empty());
    EXPECT_EQ(r.Buffer(BufferId::Periodic).Total(), 0u);
    EXPECT_EQ(r.Buffer(BufferId::Periodic).Count(), 0u);
    EXPECT_TRUE(r.Sessions().empty());
    // The session it pointed to is gone, so the pointer must be reset too.
    EXPECT_EQ(r.sessions.Current(), nullptr);
    EXPECT_EQ(r.sdl.EventCount(), 0);
    EXPECT_EQ(r.Buffer(BufferId::Session).Count(), 0u);
}
