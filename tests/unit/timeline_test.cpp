/*
 * Feeds hand-written log bytes into an instrument record and checks the typed timeline built from
 * them. Periodic bytes go in through AddPeriodic and session bytes through Session; BuildTimeline
 * then turns the stored logs into readings, headers and events, while PeriodicTimelineOf hands out
 * a timeline kept with the record. Records must be added in log order, because times, carried
 * values and event numbers all depend on what came before. The expected values are worked out from
 * the bytes by hand, so a change in scaling, byte order or sensor numbering shows up here.
 */
#include "data/event_words.h"
#include "data/instrument_date.h"
#include "data/timeline.h"

#include "page_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vidi;
using vidi::test::Local;
using vidi::test::MakeRecord;
using vidi::test::Padded;

namespace {

// Adds one session record. The list gives the code byte and its data; the rest is filled with
// zeros to 16 bytes, so short lists can be written without their tail.
void Session(CSentrova& r, std::initializer_list<int> record)
{
    const auto d = Padded(record, 16);
    // The same bytes go both to the session log and to the record's session items.
    r.sdl.DecodeRecord(d.data());
    r.BuildSessionItems(d.data());
}

// Builds a periodic header record. Time of day is counted in quarter minutes, high byte first:
// 10:00 is 600 minutes, so 2400, stored as 9 and 96. The interval uses the same unit, so 4 means
// 60 seconds.
std::vector<int> Header(int year, int month, int day, int quarterMinutes, int intervalQuarters)
{
    const uint16_t date = EncodePackedDate(year, month, day);
    return {1, date >> 8, date & 0xFF, quarterMinutes >> 8, quarterMinutes & 0xFF, intervalQuarters};
}

// The typed events of a record's sessions in order.
std::vector<CTimelineEvent> Events(const CSentrova& r)
{
    // Joins the sessions into one list, so an index can run past a session's end into the next
    // one.
    std::vector<CTimelineEvent> out;
    for (const CTimelineSession& s : BuildTimeline(r, kTimelineSessions).sessions)
        out.insert(out.end(), s.events.begin(), s.events.end());
    return out;
}

} // namespace

// A periodic log with a header mid-log: readings in the sensors' units with the interval in
// force, atmospheric readings and headers in their places, values carried but not present.
TEST(Timeline, PeriodicRecordsBecomeTypedReadings)
{
    // The third number of a sensor sets its resolution: 6 gives tenths and 9 steps of 0.005, so
    // raw 209 becomes 20.9 and raw 3 becomes 0.015. The lower-case "o2" is deliberate; see the
    // oxygen check below.
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {1, "o2", 6}, {2, "H2S", 9}});
    // The 5 and 7 records give the peaks and averages of one reading, at the header's time. A 4
    // record comes one interval later: 10:00 plus 60 s, and after the second header 12:00 plus 120
    // s. The mask byte names the sensors, followed by one signed two-byte value for each.
    test::AddPeriodic(r, {Header(2004, 3, 1, 2400, 4),     // 10:00:00, 60 s
                          {9, 760 >> 8, 760 & 0xFF, 0xF6}, // 760 mm, -10 C
                          {5, 0x07, 0, 10, 0, 209, 0, 3},  // peaks: 10 ppm, 20.9 %, 0.015
                          {7, 0x03, 0, 5, 0, 208},         // averages of sensors 1 and 2 only
                          {4, 0x01, 0xFF, 0xFE},           // 10:01:00, peak -2
                          Header(2004, 3, 1, 2880, 8),     // 12:00:00, 120 s
                          {4, 0x01, 0, 7}});               // 12:02:00
    const CTimeline t = BuildTimeline(r);

    ASSERT_EQ(t.headers.size(), 2u);
    EXPECT_EQ(Local(t.headers[1].time), "2004-03-01 12:00:00");
    EXPECT_EQ(t.headers[1].interval, 120);
    // Headers take no position of their own, so this header and the gas reading after it both have
    // position 3.
    EXPECT_EQ(t.headers[1].position, 3u); // after the atmospheric reading and two gas readings
    EXPECT_TRUE(t.headers[1].dateDecoded);

    ASSERT_EQ(t.atmospherics.size(), 1u);
    EXPECT_EQ(t.atmospherics[0].pressure, 760);
    EXPECT_EQ(t.atmospherics[0].temperature, -10);
    EXPECT_EQ(t.atmospherics[0].position, 0u);

    struct Row {
        const char* time;
        std::time_t interval;
        double peak1, average1, peak2, average2, peak3;
        bool average3Present;
    };
    // The last two records log only sensor 1's peak. All other values are carried on from the
    // first reading, even across the second header.
    const Row rows[] = {
        {"2004-03-01 10:00:00", 60, 10, 5, 20.9, 20.8, 0.015, false},
        {"2004-03-01 10:01:00", 60, -2, 5, 20.9, 20.8, 0.015, false},
        {"2004-03-01 12:02:00", 120, 7, 5, 20.9, 20.8, 0.015, false},
    };
    ASSERT_EQ(t.readings.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CGasReading& g = t.readings[i];
        const Row& row = rows[i];
        EXPECT_EQ(Local(g.time), row.time);
        EXPECT_EQ(g.interval, row.interval);
        EXPECT_EQ(g.position, i + 1);
        EXPECT_DOUBLE_EQ(t.Value(0, g.sensors[0].peak), row.peak1);
        EXPECT_DOUBLE_EQ(t.Value(0, g.sensors[0].average), row.average1);
        EXPECT_DOUBLE_EQ(t.Value(1, g.sensors[1].peak), row.peak2);
        EXPECT_DOUBLE_EQ(t.Value(1, g.sensors[1].average), row.average2);
        EXPECT_DOUBLE_EQ(t.Value(2, g.sensors[2].peak), row.peak3);
        EXPECT_EQ(g.sensors[2].peak.raw, 3);
        EXPECT_TRUE(g.sensors[2].peak.present);
        // Present stays true for a carried value: sensor 3's peak was logged once and counts in
        // all three rows. Its average was never logged, as the averages mask is 0x03, so it stays
        // absent.
        EXPECT_EQ(g.sensors[2].average.present, row.average3Present);
        EXPECT_FALSE(g.sensors[3].peak.present || g.sensors[3].average.present);
    }
    EXPECT_EQ(FormatResolution(t.Value(1, t.readings[0].sensors[1].peak), t.sensors[1].resolution), "20.90");
    // 0xFFFE is read as signed, giving -2 and not 65534.
    EXPECT_EQ(t.readings[1].sensors[0].peak.raw, -2);

    // Oxygen is told apart, whatever the case of its name; uninstalled slots are sites.
    EXPECT_TRUE(t.sensors[1].oxygen);
    EXPECT_FALSE(t.sensors[0].oxygen);
    // Slots count from zero but site labels from one, so slot 4 is site 5.
    EXPECT_EQ(t.sensors[4].label, "Site: 5");

    std::vector<std::string> order;
    // The visitor merges two separate lists. The atmospheric entry and the first gas reading share
    // the same time, so their order has to come from position, not from the clock.
    t.VisitPeriodic([&](const CGasReading& g) { order.push_back("gas " + Local(g.time)); },
                    [&](const CAtmosphericReading& a) { order.push_back("atmospheric " + Local(a.time)); });
    EXPECT_EQ(order, (std::vector<std::string>{"atmospheric 2004-03-01 10:00:00", "gas 2004-03-01 10:00:00",
                                               "gas 2004-03-01 10:01:00", "gas 2004-03-01 12:02:00"}));
    const std::optional<CLogSpan> span = PeriodicSpan(r);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, t.atmospherics[0].time);
    EXPECT_EQ(span->last, t.readings[2].time);
}

// The periodic timeline is kept with the record while its log and sensors stay as they are;
// a record decoded into, a sensor read again, a cleared log or an assigned log gives a new one.
TEST(Timeline, KeptPeriodicTimelineFollowsTheLogAndTheSensors)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}});
    test::AddPeriodic(r, {Header(2004, 3, 1, 2400, 4), {4, 0x01, 0, 10}});
    const std::shared_ptr<const CTimeline> first = PeriodicTimelineOf(r);
    // Comparing the shared pointers tests identity: the second call must return the same object,
    // not an equal one.
    EXPECT_EQ(PeriodicTimelineOf(r), first);
    const CSentrova copy = r;
    EXPECT_EQ(PeriodicTimelineOf(copy), first) << "a copy holds the same log";

    // No new header is needed, since the record continues the log under the one already there. The
    // copy keeps its own shorter log, and so its timeline.
    test::AddPeriodic(r, {{4, 0x01, 0, 20}});
    const std::shared_ptr<const CTimeline> grown = PeriodicTimelineOf(r);
    ASSERT_EQ(grown->readings.size(), 2u);
    EXPECT_EQ(grown->Value(0, grown->readings[1].sensors[0].peak), 20.0);
    EXPECT_EQ(first->readings.size(), 1u) << "a timeline handed out never changes";
    EXPECT_EQ(PeriodicTimelineOf(copy), first);

    // The log is untouched here, so only the changed resolution can call for a new timeline: the
    // same raw 20 now reads 2.0.
    r.sensors[0].resolution = 6; // read again with a tenth of a unit
    const std::shared_ptr<const CTimeline> tenths = PeriodicTimelineOf(r);
    EXPECT_DOUBLE_EQ(tenths->Value(0, tenths->readings[1].sensors[0].peak), 2.0);

    // The timeline is asked for before the log is assigned, so that a kept one exists and would be
    // returned if the assignment went unnoticed.
    CSentrova other = MakeRecord('U', 0, {{0, "CO"}, {1, "H2S"}});
    (void)PeriodicTimelineOf(other);
    other.pdl = copy.pdl;
    EXPECT_EQ(PeriodicTimelineOf(other)->readings.size(), 1u);

    r.ClearPeriodicData();
    EXPECT_TRUE(PeriodicTimelineOf(r)->readings.empty());
}

TEST(Timeline, SessionEventsAreDecodedOnceIntoTypedValues)
{
    // Slot 1 is left empty on purpose, so the mask bits, columns and sensor numbers below cannot
    // pass by simply counting installed sensors.
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {2, "H2S", 6}});
    Session(r, {0x10, 2, 3, 41, 255, 1});                          // power on, no run hours
    // Mask 0x05 names slots 0 and 2, and the two-byte values follow in that order: 42, then 0x0107
    // = 263, which is 26.3 in tenths.
    Session(r, {0x13, 8, 0x05, 0, 42, 0x01, 0x07});                // summary: CO 42, H2S 26.3
    Session(r, {0x14, 0x02, 0xF0, 0x02, 0xF8, 18, 31});            // 752..760 mm, 18..31 C
    Session(r, {0x20, 0x53, 0});                                   // bump failed
    Session(r, {0x20, 0x53, 1});                                   // bump passed
    Session(r, {0x20, 0x50, 4});                                   // zero calibration failed
    Session(r, {0x20, 0x51, 3});                                   // span update of sensor 3
    Session(r, {0x20, 0x52, 1});                                   // span failed on sensor 1
    Session(r, {0x20, 0x10, 1});                                   // pump event
    Session(r, {0x21, 3, 2, 0x01, 0x2C});                          // alarm of H2S at 30.0
    Session(r, {0x21, 4, 1, 0x00, 0x63});                          // alarm of a missing sensor
    Session(r, {0x22, 7, 0, 0, 1, 0x2C, 'D', 'o', 'c', 'k', 0x01}); // tag 300 "Dock"
    Session(r, {0x11, 1, 9, 37, 12, 241});                         // power off: battery removed
    Session(r, {0x10, 0, 4, 40, 0, 0});                            // a second session

    const CTimeline t = BuildTimeline(r);
    ASSERT_EQ(t.sessions.size(), 2u);
    EXPECT_EQ(t.eventCount, 14u);
    // Numbers start at 1 and run on across sessions: 13 events in the first session make this one
    // number 14.
    EXPECT_EQ(t.sessions[1].events[0].number, 14);
    const std::vector<CTimelineEvent> e = Events(r);
    ASSERT_EQ(e.size(), 14u);

    const auto* on = e[0].As<CPowerEvent>();
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->on);
    // Volts are logged in tenths, so 41 is 4.1. The next byte is run hours, also in tenths, where
    // 255 means none were logged; the power-off record's 12 gives 1.2.
    EXPECT_DOUBLE_EQ(on->volts, 4.1);
    EXPECT_FALSE(on->hours);
    EXPECT_EQ(on->info, 1);

    const auto* gas = e[1].As<CGasSummaryEvent>();
    ASSERT_TRUE(gas);
    EXPECT_EQ(gas->readingKind, 8);
    EXPECT_EQ(gas->columns[0].slot, 0);
    EXPECT_DOUBLE_EQ(gas->columns[0].value, 42);
    EXPECT_EQ(gas->columns[1].slot, -1); // slot 2 has no sensor
    EXPECT_EQ(gas->columns[2].slot, 2);
    EXPECT_TRUE(gas->columns[2].logged);
    EXPECT_DOUBLE_EQ(gas->columns[2].value, 26.3);

    const auto* atmospheric = e[2].As<CAtmosphericSummaryEvent>();
    ASSERT_TRUE(atmospheric);
    EXPECT_EQ(atmospheric->pressureMin, 752);
    EXPECT_EQ(atmospheric->pressureMax, 760);
    EXPECT_EQ(atmospheric->temperatureMin, 18);
    EXPECT_EQ(atmospheric->temperatureMax, 31);

    ASSERT_TRUE(e[3].As<CBumpEvent>() && e[4].As<CBumpEvent>());
    EXPECT_FALSE(e[3].As<CBumpEvent>()->passed);
    EXPECT_TRUE(e[4].As<CBumpEvent>()->passed);

    struct Calibration {
        size_t index;
        CalibrationStep step;
        int sensor;
        bool passed;
    };
    // Only the two span steps carry a sensor number. For the zero calibration the last byte, 4, is
    // not taken as one and the sensor stays 0.
    for (const Calibration& c : {Calibration{5, CalibrationStep::FreshAir, 0, false}, Calibration{6, CalibrationStep::SpanUpdate, 3, true},
                                 Calibration{7, CalibrationStep::SpanFail, 1, false}}) {
        SCOPED_TRACE(c.index);
        const auto* cal = e[c.index].As<CCalibrationEvent>();
        ASSERT_TRUE(cal);
        EXPECT_EQ(cal->step, c.step);
        EXPECT_EQ(cal->sensor, c.sensor);
        EXPECT_EQ(cal->passed, c.passed);
    }
    ASSERT_TRUE(e[8].As<CInstrumentEvent>());
    // This 0x10 is the kind inside a 0x20 record. It must not be mistaken for the power-on code,
    // which has the same value but stands in the first byte.
    EXPECT_EQ(e[8].As<CInstrumentEvent>()->kind, 0x10);

    const auto* alarm = e[9].As<CAlarmEvent>();
    ASSERT_TRUE(alarm);
    // Alarm records number sensors from one, so 3 is slot 2. The value 0x012C is 300, or 30.0 at
    // that sensor's resolution.
    EXPECT_EQ(alarm->sensor, 3);
    EXPECT_TRUE(alarm->sensorKnown);
    EXPECT_EQ(alarm->alarmType, 2);
    EXPECT_DOUBLE_EQ(alarm->value, 30.0);
    const CEventWords words = WordAlarm(t.sensors, *alarm);
    EXPECT_EQ(words.location, "H2S");
    EXPECT_EQ(words.value, "30.00");
    const auto* stray = e[10].As<CAlarmEvent>();
    ASSERT_TRUE(stray);
    EXPECT_FALSE(stray->sensorKnown);
    EXPECT_EQ(WordAlarm(t.sensors, *stray).location, "Site: 4");
    // Without a sensor there is no resolution to scale by, so 0x63 is shown as the plain number
    // 99.
    EXPECT_EQ(WordAlarm(t.sensors, *stray).value, "99");

    const auto* tag = e[11].As<CTagEvent>();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->id, 7);
    EXPECT_EQ(tag->number, 300);
    // The 0x01 after the letters is not part of the text.
    EXPECT_EQ(tag->text, "Dock");

    const auto* off = e[12].As<CPowerEvent>();
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->on);
    EXPECT_DOUBLE_EQ(*off->hours, 1.2);
    EXPECT_EQ(WordPower(*off).info, "Battery Removed");

    // Every event keeps the bytes it was logged with.
    EXPECT_EQ(e[9].code, 0x21);
    // The length counts the data bytes after the code and leaves out the zero padding; bytes
    // starts after the code too, so index 3 is the low byte of the value.
    EXPECT_EQ(e[9].length, 4);
    EXPECT_EQ(e[9].bytes[3], 0x2C);
}

// Before firmware 3.0 the summary reading's mask counts the installed sensors in order.
TEST(Timeline, OldFirmwareSummaryColumnsFollowTheInstalledSensors)
{
    // Same sensors as in the session test above, but with firmware 2.5. There mask 0x05 was needed
    // to name slots 0 and 2; here 0x03 means the first and second installed sensors, which are the
    // same two slots.
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {2, "H2S", 6}}, 2.5f);
    // The power-on record comes first, which puts the summary at index 1.
    Session(r, {0x10, 0, 4, 40, 0, 0});
    Session(r, {0x13, 9, 0x03, 0, 42, 0x01, 0x07});
    const auto* gas = Events(r)[1].As<CGasSummaryEvent>();
    ASSERT_TRUE(gas);
    EXPECT_EQ(gas->columns[0].slot, 0);
    EXPECT_EQ(gas->columns[1].slot, 2);
    EXPECT_DOUBLE_EQ(gas->columns[1].value, 26.3);
    // The third column has no mask bit and no third sensor to stand for, so it stays unassigned.
    EXPECT_EQ(gas->columns[2].slot, -1);
}
