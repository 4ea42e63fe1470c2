// The register on both engines: schema and migrations, import of records and documents,
// re-import and overlapping downloads, derived status, queries, and a register that cannot
// be written.
#include "fleet_support.h"

#include "data/clock.h"
#include "data/instrument_date.h"
#include "document/document_file.h"
#include "document/document_image.h"
#include "fleet/batch_insert.h"
#include "fleet/civil_time.h"
#include "fleet/fleet_import.h"
#include "fleet/fleet_queries.h"
#include "fleet/pending_documents.h"
#include "fleet/record_facts.h"
#include "fleet/schema.h"
#include "sim/sample_record.h"
#include "vidi/command_catalogue.h"

#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <fstream>
#include <thread>

namespace vidi::test {
namespace {

using namespace vidi::fleet;

// The sample instrument (CO, O2, H2S; calibrated 2026-10-29) with another serial number.
std::unique_ptr<CSentrova> Sample(uint32_t serial, int periodicFrames, int sessionFrames, int day = 1)
{
    auto r = std::make_unique<CSentrova>();
    // No plan is passed, so samples differ only in length, serial number and transfer time. A
    // longer sample therefore contains the log of a shorter one, which the overlap tests depend
    // on.
    sim::FillSampleRecord(*r, periodicFrames, sessionFrames);
    sim::SetSampleSerial(*r, serial);
    // `day` moves only the transfer time, by which downloads are ranked as older or newer; the
    // logged frames stay where they are.
    r->lastTransferTime = COleDateTime::FromParts(2026, 12, day, 9, 30, 0);
    return r;
}

// Puts data into the record as if the instrument had answered `code`. The length is passed as one
// byte, so data must stay below 256 bytes.
void Reply(CSentrova& r, uint16_t code, std::vector<uint8_t> data) { r.StoreReply(code, data.data(), uint8_t(data.size())); }

// A session frame: kind byte then data, padded to 16 bytes.
void Session(CSentrova& r, std::vector<uint8_t> frame)
{
    // The resize fills a short frame with zeros and would also cut a longer one, so callers must
    // keep within kSessionFrameData.
    frame.resize(kSessionFrameData);
    r.StoreReply(cmd::kReadSession, frame.data(), kSessionFrameData);
}

// Appends a frame of kind 1 with the date and time, high bytes first. The events appended after it
// are dated by it, so it has to come before them.
void SessionTime(CSentrova& r, int year, int month, int day, int hour)
{
    const uint16_t packed = EncodePackedDate(year, month, day);
    // The time of day is counted in steps of 15 seconds, 240 to the hour: 8 o'clock gives 1920,
    // sent as 07 80. Even hour 23 gives 5520, which fits the two bytes.
    const int quarters = hour * 240;
    Session(r, {1, uint8_t(packed >> 8), uint8_t(packed), uint8_t(quarters >> 8), uint8_t(quarters)});
}

// A table name cannot be bound as a parameter, so it is pasted into the statement; pass literals
// only. If the query fails the test is marked failed and the result is 0.
int64_t Count(CFleetRegister& reg, const char* table)
{
    QSqlQuery q(reg.Database());
    EXPECT_TRUE(q.exec(QString("SELECT COUNT(*) FROM ") + table) && q.next()) << table;
    return q.value(0).toLongLong();
}

// Takes a snapshot of the row counts of the tables an import fills, so that one comparison shows
// whether an import changed anything.
std::map<std::string, int64_t> Counts(CFleetRegister& reg)
{
    std::map<std::string, int64_t> c;
    for (const char* t : {"instrument", "download", "sensor", "alarm", "reading", "atmospheric", "session", "session_event"})
        c[t] = Count(reg, t);
    return c;
}

// `sha` is the identity under which the register knows a document. The tests pass readable names
// instead of real digests: the same name means the same document, another name a new download.
CImportResult Import(CFleetRegister& reg, const CSentrova& r, const std::string& sha)
{
    CImportResult result = ImportRecord(reg, r, "/fleet/" + sha + ".qvd", sha, 0u);
    EXPECT_TRUE(result.ok) << result.error;
    return result;
}

using FleetRegister = CRegisterTest;

TEST_P(FleetRegister, MigratesAnEmptyDatabaseAndAnOlderSchemaForward)
{
    {
        // The block closes this connection before the register is opened again in the normal way.
        CFleetRegister reg;
        ASSERT_TRUE(reg.OpenUnmigrated(m_location)) << reg.Error();
        EXPECT_EQ(reg.SchemaVersion(), 0);
        // Stopping at the first schema leaves the later Open() real migration steps to run, on
        // tables that already hold rows.
        ASSERT_TRUE(reg.Migrate(1)) << reg.Error();
        EXPECT_EQ(reg.SchemaVersion(), 1);
        // A register of the first schema already holds data.
        ASSERT_TRUE(Import(reg, *Sample(101, 40, 20), "a").ok);
    }
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    EXPECT_EQ(reg.SchemaVersion(), kSchemaVersion);
    EXPECT_EQ(Count(reg, "instrument"), 1);
    std::vector<CFleetEvent> events;
    // Only success matters here: the query has to run against tables that were migrated rather
    // than created new.
    EXPECT_TRUE(ListEvents(reg, std::nullopt, std::nullopt, events)) << reg.Error();
    // Opening again runs nothing.
    reg.Close();
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    EXPECT_EQ(reg.SchemaVersion(), kSchemaVersion);
}

TEST_P(FleetRegister, RefusesARegisterOfANewerProgram)
{
    {
        CFleetRegister reg;
        ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
        // Any version above kSchemaVersion would do. Open() must refuse it instead of working with
        // tables it does not know.
        ASSERT_TRUE(reg.Exec("UPDATE schema_version SET version = 99"));
    }
    CFleetRegister reg;
    EXPECT_FALSE(reg.Open(m_location));
    EXPECT_NE(reg.Error().find("newer version"), std::string::npos) << reg.Error();
}

TEST_P(FleetRegister, RefusesASchemaVersionTableOfTwoRowsAsDamaged)
{
    {
        CFleetRegister reg;
        ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
        // Both rows will say version 1, which alone could be migrated. The refusal can thus come
        // only from the number of rows.
        ASSERT_TRUE(reg.Exec("UPDATE schema_version SET version = 1"));
        ASSERT_TRUE(reg.Exec("INSERT INTO schema_version (version) VALUES (1)"));
    }
    // Opening for reading must detect the damage as well, not only the opening that would migrate.
    for (const bool reading : {false, true}) {
        CFleetRegister reg;
        EXPECT_FALSE(reading ? reg.OpenForReading(m_location) : reg.Open(m_location));
        EXPECT_NE(reg.Error().find("damaged"), std::string::npos) << reg.Error();
    }
    CFleetRegister reg;
    // OpenUnmigrated() still succeeds on the damaged table, which lets the test look at what the
    // refused attempts left behind.
    ASSERT_TRUE(reg.OpenUnmigrated(m_location)) << reg.Error();
    QSqlQuery q(reg.Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*), MAX(version) FROM schema_version") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2); // not migrated, not repaired: left as found
    EXPECT_EQ(q.value(1).toInt(), 1);
}

TEST_P(FleetRegister, ImportsEverythingOnceAndReimportChangesNothing)
{
    const auto record = Sample(4242, 300, 120);
    const std::string path = (m_dir / "p00004242.qvd").string();
    ASSERT_TRUE(SaveDocument(path, *record).ok);

    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    const CImportResult first = ImportDocumentFile(reg, path);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_FALSE(first.known);
    // The facts collected from the record in memory give the expected counts for what was imported
    // from the file.
    const CRecordFacts facts = CollectFacts(*record, std::nullopt);
    EXPECT_EQ(first.readings, int64_t(facts.readings.size()));
    EXPECT_EQ(first.atmospherics, int64_t(facts.atmospherics.size()));
    EXPECT_EQ(first.sessions, int64_t(facts.sessions.size()));
    EXPECT_EQ(first.events, int64_t(facts.eventCount));
    // Guards the comparisons above against holding merely because both sides are zero.
    EXPECT_GT(facts.readings.size(), 100u);

    const auto before = Counts(reg);
    EXPECT_EQ(before.at("sensor"), 3);
    // Four alarms for each of the three sensors.
    EXPECT_EQ(before.at("alarm"), 12);
    const CImportResult again = ImportDocumentFile(reg, path);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.known);
    // The download table is part of the snapshot, so a repeated import must not even add a
    // download row.
    EXPECT_EQ(Counts(reg), before);

    // The same download recorded from the record (as `vidi download` does) is known too.
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The digest of the file's bytes must equal the one ImportDocumentFile() worked out for
    // itself; otherwise the same download would be recorded twice, once by each route.
    EXPECT_TRUE(ImportRecord(reg, *record, path, Sha256Hex(bytes), 0u).known);
    EXPECT_EQ(Counts(reg), before);
}

TEST_P(FleetRegister, OverlappingDownloadsStoreEachReadingSessionAndEventOnce)
{
    // The second download holds the whole first log and more; the first one's last session
    // was still running and has grown.
    const auto early = Sample(777, 400, 90, 1);
    const auto later = Sample(777, 700, 160, 8);
    const CRecordFacts lateFacts = CollectFacts(*later, 0u);
    const CRecordFacts earlyFacts = CollectFacts(*early, 0u);
    // The last early session has the same index in the later record. Equal starts and fewer events
    // show that it is one session that grew, so the import must extend a stored row and not just
    // add new ones.
    ASSERT_EQ(earlyFacts.sessions.back().start, lateFacts.sessions[earlyFacts.sessions.size() - 1].start);
    ASSERT_LT(earlyFacts.sessions.back().events.size(), lateFacts.sessions[earlyFacts.sessions.size() - 1].events.size());

    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    Import(reg, *early, "early");
    const CImportResult second = Import(reg, *later, "later");
    // The result counts only rows that were new: the later log less the part already stored by the
    // first import.
    EXPECT_EQ(second.readings, int64_t(lateFacts.readings.size() - earlyFacts.readings.size()));
    EXPECT_EQ(Count(reg, "reading"), int64_t(lateFacts.readings.size()));
    EXPECT_EQ(Count(reg, "atmospheric"), int64_t(lateFacts.atmospherics.size()));
    EXPECT_EQ(Count(reg, "session"), int64_t(lateFacts.sessions.size()));
    EXPECT_EQ(Count(reg, "session_event"), int64_t(lateFacts.eventCount));
    QSqlQuery q(reg.Database());
    ASSERT_TRUE(q.exec("SELECT MAX(end_time) FROM session") && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), int64_t(lateFacts.sessions.back().end));

    // An older download imported afterwards adds nothing and leaves the newest as current.
    const auto counts = Counts(reg);
    const CImportResult old = Import(reg, *Sample(777, 300, 60, 1), "older");
    // The counts cannot be negative, so a sum of zero means that each of them is zero.
    EXPECT_EQ(old.readings + old.sessions + old.events, 0);
    auto after = Counts(reg);
    EXPECT_EQ(after.at("download"), counts.at("download") + 1);
    // Rows of these three tables may grow with another download. Setting them back to the earlier
    // counts lets a single comparison prove that nothing else changed.
    after["download"] = counts.at("download");
    after["sensor"] = counts.at("sensor");
    after["alarm"] = counts.at("alarm");
    EXPECT_EQ(after, counts);
    std::vector<CInstrumentStatus> list;
    // Seen from noon on 10 December, the download of 8 December at 09:30 is two days old.
    ASSERT_TRUE(ListInstruments(reg, MakeLocalTime(2026, 12, 10, 12, 0, 0), kDefaultCalibrationInterval, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].lastDownload, later->lastTransferTime.ToTime());
    EXPECT_EQ(list[0].documentPath, "/fleet/later.qvd");
    EXPECT_EQ(list[0].daysSinceDownload, 2);
}

// Ports finishing at once and programs on several machines record at the same time, each
// through its own connection: overlapping downloads of one instrument, the same document
// twice, and other instruments. Every download is recorded once and nothing is lost.
TEST_P(FleetRegister, DownloadsRecordedAtTheSameTimeAreEachRecordedOnce)
{
    EnsureQtCore();
    {
        CFleetRegister reg;
        // Creates the schema before the threads start, so that they compete in recording downloads
        // and not in migrating.
        ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    }
    struct CJob {
        std::unique_ptr<CSentrova> record;
        std::string sha;
    };
    std::vector<CJob> jobs;
    // Days 1, 3, 5 and 8 give 400, 600, 800 and 1100 periodic frames, each log containing the ones
    // before it.
    for (int day : {1, 3, 5, 8}) jobs.push_back({Sample(777, 300 + 100 * day, 60 + 12 * day, day), "of-777-day" + std::to_string(day)});
    // Must repeat the frame counts and the name of the day 8 job above: 300 + 100 * 8 = 1100 and
    // 60 + 12 * 8 = 156.
    jobs.push_back({Sample(777, 1100, 156, 8), "of-777-day8"}); // the same document again
    for (uint32_t serial : {901u, 902u, 903u}) jobs.push_back({Sample(serial, 200, 40), "of-" + std::to_string(serial)});
    // Index 3 is the day 8 job, the longest log. It holds all that serial 777 should have in the
    // end, so keep the order of the jobs above.
    const CRecordFacts newest = CollectFacts(*jobs[3].record, 0u);

    // The order in which the threads get their turn differs from run to run, so the race is
    // repeated, each time on an empty register.
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            if (GetParam() == Engine::PostgreSQL) EmptyPostgres(m_location);
            else std::filesystem::remove_all(m_dir), std::filesystem::create_directories(m_dir);
            CFleetRegister reg;
            ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
        }
        std::atomic<int> waiting{int(jobs.size())};
        // Sized before the threads start. Each thread writes only its own slot, so no lock is
        // needed, and the slots are read after the joins.
        std::vector<CImportResult> results(jobs.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < jobs.size(); ++i)
            threads.emplace_back([&, i] {
                // A Qt database connection may only be used in the thread that created it, so
                // every thread opens its own register.
                CFleetRegister reg;
                if (!reg.Open(m_location)) {
                    results[i].error = reg.Error();
                    return;
                }
                for (--waiting; waiting > 0;) std::this_thread::yield(); // all start together
                results[i] = ImportRecord(reg, *jobs[i].record, "/fleet/" + jobs[i].sha + ".qvd", jobs[i].sha, 0u);
            });
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < jobs.size(); ++i) EXPECT_TRUE(results[i].ok) << jobs[i].sha << ": " << results[i].error;

        CFleetRegister reg;
        ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
        EXPECT_EQ(Count(reg, "instrument"), 4);
        // Eight jobs, of which two are the same document.
        EXPECT_EQ(Count(reg, "download"), 7);
        QSqlQuery q(reg.Database());
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM reading r JOIN instrument i ON i.id = r.instrument_id WHERE i.serial = 777") && q.next());
        // The older logs are contained in the newest, so overlapping imports must add up to
        // exactly its readings, whatever their order.
        EXPECT_EQ(q.value(0).toLongLong(), int64_t(newest.readings.size()));
        ASSERT_TRUE(q.exec("SELECT COUNT(*), MAX(s.end_time) FROM session s JOIN instrument i ON i.id = s.instrument_id WHERE i.serial = 777") &&
                    q.next());
        EXPECT_EQ(q.value(0).toLongLong(), int64_t(newest.sessions.size()));
        // An older download that finishes last must not set the end of a session back.
        EXPECT_EQ(q.value(1).toLongLong(), int64_t(newest.sessions.back().end));
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM session_event e JOIN session s ON s.id = e.session_id "
                           "JOIN instrument i ON i.id = s.instrument_id WHERE i.serial = 777") &&
                    q.next());
        EXPECT_EQ(q.value(0).toLongLong(), int64_t(newest.eventCount));
        // The instrument's row shows its newest download, whichever finished last.
        ASSERT_TRUE(q.exec("SELECT d.document_path FROM instrument i JOIN download d ON d.id = i.last_download_id WHERE i.serial = 777") &&
                    q.next());
        EXPECT_EQ(q.value(0).toString().toStdString(), "/fleet/of-777-day8.qvd");
    }
}

TEST_P(FleetRegister, NextCalibrationFollowsTheInstrumentsOwnIntervalOrTheDefault)
{
    // Calibrated 2026-10-29: due 90 days later with the calibration-due option on, 180 days
    // later (the default interval) without it.
    auto own = Sample(1001, 20, 0);
    Reply(*own, cmd::kReadCalibrationDue, {1, 90});
    auto off = Sample(1002, 20, 0);
    // The same 90 days as above but with the option off: the interval stored in the instrument
    // must then be ignored.
    Reply(*off, cmd::kReadCalibrationDue, {0, 90});
    auto never = Sample(1003, 20, 0);
    Reply(*never, cmd::kReadCalibrationDates, {2, 0, 0, 0, 0}); // sensor 2: no date ("na")

    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    Import(reg, *own, "own");
    Import(reg, *off, "off");
    Import(reg, *never, "never");

    const std::time_t now = MakeLocalTime(2027, 1, 10, 15, 0, 0);
    std::vector<CInstrumentStatus> list;
    ASSERT_TRUE(ListInstruments(reg, now, kDefaultCalibrationInterval, list)) << reg.Error();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].serialText, "00001001");
    EXPECT_EQ(IsoDate(*list[0].nextDueDay), "2027-01-27");
    // 29 October plus 90 days is 27 January, 17 days after 10 January. With the default of 180
    // days it is 27 April.
    EXPECT_EQ(*list[0].daysToDue, 17);
    EXPECT_EQ(IsoDate(*list[1].nextDueDay), "2027-04-27");
    EXPECT_EQ((std::vector<std::string>{"CO", "O2", "H2S"}), list[0].sensors);
    EXPECT_EQ(list[0].firmware, "4.50");

    struct {
        // `within` is the number of days to look ahead from `now`, and `dated` is how many sensors
        // with a due date should be listed.
        int within;
        std::time_t now;
        size_t dated;
    } cases[] = {
        {10, now, 0},                                   // 17 days left: not yet
        {30, now, 3},                                   // the three sensors of 1001
        {30, MakeLocalTime(2027, 2, 1, 9, 0, 0), 3},    // overdue by 5 days
        {120, now, 8},                                  // 1001, 1002 and the dated two of 1003
    };
    for (const auto& c : cases) {
        std::vector<CDueSensor> due;
        ASSERT_TRUE(DueSensors(reg, c.now, c.within, kDefaultCalibrationInterval, due)) << reg.Error();
        size_t dated = 0;
        // A bool adds 0 or 1, so this counts the sensors that have a due date.
        for (const CDueSensor& d : due) dated += d.dueDay.has_value();
        EXPECT_EQ(dated, c.dated) << c.within;
        // The sensor without a calibration date is always listed, after the dated ones.
        ASSERT_FALSE(due.empty());
        EXPECT_EQ(due.back().serialText, "00001003");
        EXPECT_EQ(due.back().sensor, 2);
        EXPECT_FALSE(due.back().dueDay);
    }
    std::vector<CDueSensor> overdue;
    // Looking ahead zero days still lists what is overdue. Due on 27 January and seen on 1
    // February, the first sensor has -5 days left.
    ASSERT_TRUE(DueSensors(reg, MakeLocalTime(2027, 2, 1, 9, 0, 0), 0, kDefaultCalibrationInterval, overdue));
    EXPECT_EQ(*overdue.front().daysLeft, -5);
    EXPECT_EQ(IsoDate(*overdue.front().lastCalibrationDay), "2026-10-29");
}

TEST_P(FleetRegister, LastBumpTestIsTheNewestBumpEvent)
{
    // Builds a download whose events and transfer time both follow `day`. It has a passed bump
    // test at 7 o'clock and one at 8 whose outcome is `lastDetail`, so the later of the two must
    // decide.
    auto record = [](int day, int lastDetail) {
        // Sampled without session frames, so the events are exactly those appended here.
        auto r = Sample(2002, 10, 0, day);
        SessionTime(*r, 2026, 11, day, 7);
        Session(*r, {0x10, 0, 4, 38, 100, 1});
        Session(*r, {0x20, 0x53, 1}); // pass
        SessionTime(*r, 2026, 11, day, 8);
        Session(*r, {0x20, 0x53, uint8_t(lastDetail)});
        // Placed after the last bump test, so that a query taking simply the newest event would be
        // caught.
        Session(*r, {0x20, 0x50, 2}); // a calibration event is no bump test
        return r;
    };
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    Import(reg, *record(5, 0), "fail");
    std::vector<CInstrumentStatus> list;
    ASSERT_TRUE(ListInstruments(reg, Now(), kDefaultCalibrationInterval, list));
    ASSERT_TRUE(list[0].lastBump);
    EXPECT_EQ(*list[0].lastBump, MakeLocalTime(2026, 11, 5, 8, 0, 0));
    EXPECT_FALSE(list[0].lastBumpPassed);

    Import(reg, *record(3, 1), "older pass"); // older: the failed test stays the last one
    ASSERT_TRUE(ListInstruments(reg, Now(), kDefaultCalibrationInterval, list));
    EXPECT_FALSE(list[0].lastBumpPassed);
    // Detail 7 counts as a pass as well as detail 1, and with its later date this test replaces
    // the failed one.
    Import(reg, *record(9, 7), "newer pass");
    ASSERT_TRUE(ListInstruments(reg, Now(), kDefaultCalibrationInterval, list));
    EXPECT_TRUE(list[0].lastBumpPassed);
    EXPECT_EQ(*list[0].lastBump, MakeLocalTime(2026, 11, 9, 8, 0, 0));

    std::vector<CFleetEvent> events;
    ASSERT_TRUE(ListEvents(reg, MakeLocalTime(2026, 11, 9), 2002u, events)) << reg.Error();
    // The start date leaves out the events of 3 and 5 November. What remains are the two bump
    // tests and the calibration of the 9th.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, "Bump");
    EXPECT_EQ(events[0].code, "Pass");
    EXPECT_EQ(events[2].type, "Calibration");
    EXPECT_EQ(events[2].code, "FAS Cancelled");
    // An unknown serial number is no error. The vector still holds three events from the call
    // before, so the query must also clear it.
    ASSERT_TRUE(ListEvents(reg, std::nullopt, 9999u, events));
    EXPECT_TRUE(events.empty());
}

TEST_P(FleetRegister, ReadingsComeBackInTheSensorsUnits)
{
    const auto record = Sample(3003, 60, 0);
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    Import(reg, *record, "r");
    std::vector<CReadingRow> rows;
    ASSERT_TRUE(ForEachReading(reg, 3003, std::nullopt, std::nullopt, [&](const CReadingRow& r) { rows.push_back(r); }));
    const CRecordFacts facts = CollectFacts(*record, 0u);
    // One row per sensor and reading, ordered by time and then by sensor: rows[0] is CO and
    // rows[1] is O2 of the first reading.
    ASSERT_EQ(rows.size(), facts.readings.size() * 3); // CO, O2 and H2S each time
    const CPeriodicItem* first = nullptr;
    // Finds the first gas reading in the decoded log, skipping items of other kinds, as the source
    // for the raw counts below.
    for (const CPeriodicItem& item : record->pdl.Items())
        if (item.kind == CPeriodicItem::kGas && !first) first = &item;
    ASSERT_TRUE(first);
    EXPECT_EQ(rows[1].gas, "O2");
    EXPECT_EQ(rows[1].units, "%VOL");
    EXPECT_EQ(rows[1].time, first->time);
    // O2 is logged in tenths, so a raw 209 has to come back as 20.9. CO is logged in whole units
    // and returns unchanged.
    EXPECT_EQ(*rows[1].average, first->gas.average[1] / 10.0);
    EXPECT_EQ(*rows[0].peak, double(first->gas.peak[0]));

    // Both indexes are multiples of three, so the range starts and ends between whole readings.
    // Rows 30 to 59 qualify; row 60 is logged at `to` itself, which is excluded.
    const std::time_t from = rows[30].time, to = rows[60].time;
    size_t inRange = 0;
    ASSERT_TRUE(ForEachReading(reg, 3003, from, to, [&](const CReadingRow& r) {
        EXPECT_TRUE(r.time >= from && r.time < to);
        ++inRange;
    }));
    EXPECT_EQ(inRange, 30u);
    size_t atmospheric = 0;
    ASSERT_TRUE(ForEachAtmospheric(reg, 3003, std::nullopt, std::nullopt, [&](const CAtmosphericRow& a) {
        EXPECT_GE(a.pressure, 745);
        ++atmospheric;
    }));
    EXPECT_EQ(atmospheric, facts.atmospherics.size());
}

TEST_P(FleetRegister, ADocumentWithoutSerialNumberIsRefused)
{
    CSentrova empty;
    // The instrument ID is set but there is no serial number: the ID must not be taken in its
    // place.
    empty.instrumentId = 3;
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    const CImportResult r = ImportRecord(reg, empty, "/x.qvd", "abc", 0u);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("serial"), std::string::npos);
    // The refusal must come before anything is stored, or an instrument without an identity would
    // remain.
    EXPECT_EQ(Count(reg, "instrument"), 0);
}

TEST_P(FleetRegister, BatchedRowsComeBackExactly)
{
    // Text that means something to SQL or to an array literal, bytes, NULLs, doubles that
    // need every digit, and more rows than one statement carries.
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    ASSERT_TRUE(reg.Exec("DROP TABLE IF EXISTS scratch")) << reg.Error(); // left by an earlier run
    // The engines name their byte and floating-point column types differently, so each gets its
    // own statement.
    ASSERT_TRUE(reg.Exec(GetParam() == Engine::SQLite
                             ? "CREATE TABLE scratch (k INTEGER PRIMARY KEY, t TEXT, b BLOB, d REAL, i INTEGER)"
                             : "CREATE TABLE scratch (k BIGINT PRIMARY KEY, t TEXT, b BYTEA, d DOUBLE PRECISION, i INTEGER)"))
        << reg.Error();
    // There are ten texts, so the null QString at index 0 falls on the rows where k % 10 is 0,
    // which are inserted as NULL anyway.
    const QStringList texts = {QString(), "", "NULL", "a\"b\\c", "{x,y}", "it's; DROP TABLE scratch; --", " lead", "\\xff",
                               QString::fromUtf8("\u00b0C \u03bc g/m\u00b3"), "line\nbreak"};
    // Includes 5e-324, the smallest positive double, and values near the other end of the range.
    // Writing them with too few digits would change them.
    const std::vector<double> doubles = {0.1, 20.9, -2.5, 1e300, 5e-324, 123456789.125};
    const int rows = 25000;
    auto text = [&](int k) { return texts[k % texts.size()]; };
    auto bytes = [](int k) { return QByteArray::fromHex(k % 3 ? "00ff5c227b" : ""); };
    {
        ASSERT_TRUE(reg.Begin());
        // The column types are given in PostgreSQL's names for both engines. The conflict clause
        // lets a row with an existing key be skipped instead of failing the whole statement.
        CBatchInsert insert(reg, "INSERT INTO scratch (k, t, b, d, i)", {"bigint", "text", "bytea", "double precision", "integer"},
                            "ON CONFLICT DO NOTHING");
        for (int k = 0; k < rows; ++k) {
            // From k = 1 on the keys exceed a signed 32-bit integer, so any step that narrows them
            // would show up as a wrong or duplicate key.
            insert << QVariant(qlonglong(k) * 3000000000LL);
            // The null carries its type, which keeps it distinct from an empty text.
            insert << (k % 10 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text(k)));
            insert << QVariant(bytes(k));
            insert << (k % 7 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(doubles[k % doubles.size()]));
            // Runs from -12500 to 12499, so negative numbers are covered too.
            insert << QVariant(k - rows / 2);
        }
        // Key 0 was already used by the first row, so this one is dropped. Inserted() must count
        // stored rows and not rows handed in, hence 25000 and not 25001.
        insert << QVariant(qlonglong(0)) << QVariant("again") << QVariant(QByteArray()) << QVariant(1.0) << QVariant(1); // a conflict
        // Sends the rows still held back. It has to come before Commit(), or they would miss the
        // transaction.
        ASSERT_TRUE(insert.Flush()) << reg.Error();
        EXPECT_EQ(insert.Inserted(), rows);
        ASSERT_TRUE(reg.Commit()) << reg.Error();
    }
    QSqlQuery q(reg.Database());
    // The keys grow with k, so sorting by key returns the rows in the order they were written and
    // k can be used to work out each expected value.
    ASSERT_TRUE(q.exec("SELECT k, t, b, d, i FROM scratch ORDER BY k"));
    int k = 0;
    for (; q.next(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(q.value(0).toLongLong(), qlonglong(k) * 3000000000LL);
        if (k % 10 == 0) EXPECT_TRUE(q.value(1).isNull());
        else EXPECT_EQ(q.value(1).toString(), text(k).isNull() ? QString("") : text(k));
        EXPECT_EQ(q.value(2).toByteArray(), bytes(k));
        if (k % 7 == 0) EXPECT_TRUE(q.value(3).isNull());
        else EXPECT_EQ(q.value(3).toDouble(), doubles[k % doubles.size()]);
        EXPECT_EQ(q.value(4).toInt(), k - rows / 2);
        // One bad row is enough; going on could print thousands of failures.
        if (HasFailure()) break;
    }
    // Catches rows missing at the end, which the loop itself would not notice.
    EXPECT_EQ(k, rows);
    // Ends the SELECT first, since SQLite refuses to drop a table that a statement is still
    // reading.
    q.finish();
    EXPECT_TRUE(reg.Exec("DROP TABLE scratch")) << reg.Error();
}

INSTANTIATE_TEST_SUITE_P(Engines, FleetRegister, testing::Values(Engine::SQLite, Engine::PostgreSQL), EngineName);

// --- a register that cannot be written (SQLite files) ---

class FleetRegisterFile : public testing::Test {
protected:
    void SetUp() override
    {
        // The process ID and the test name keep tests that run at the same time out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("vidi-fleet-file-" + std::to_string(::getpid()) + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_doc = (m_dir / "p.qvd").string();
        m_record = Sample(5005, 40, 20);
        ASSERT_TRUE(SaveDocument(m_doc, *m_record).ok);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
    std::string m_doc;
    std::unique_ptr<CSentrova> m_record;
};

TEST_F(FleetRegisterFile, ACorruptRegisterIsReportedNotWritten)
{
    const std::string path = (m_dir / "fleet.sqlite").string();
    // Long enough to be read as a database page but without SQLite's file header, so the file is
    // rejected when first read.
    std::ofstream(path) << std::string(8192, 'x');
    const CImportResult r = RecordDownload(path, *m_record, m_doc);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not a database"), std::string::npos) << r.error;
    // A failed recording must leave the downloaded document in place, so that it can be recorded
    // later.
    EXPECT_TRUE(std::filesystem::exists(m_doc));
}

TEST_F(FleetRegisterFile, ALockedRegisterWaitsThenFailsAndTheNextImportCatchesUp)
{
    const std::string path = (m_dir / "fleet.sqlite").string();
    CFleetRegister holder;
    ASSERT_TRUE(holder.Open(path)) << holder.Error();
    ASSERT_TRUE(holder.Begin());
    // Inserts no row, since the condition is false, but still makes SQLite take the write lock.
    // The open transaction then holds it until the rollback.
    ASSERT_TRUE(holder.Exec("INSERT INTO schema_version (version) SELECT version FROM schema_version WHERE 0 = 1"));

    CFleetRegister writer;
    // A short wait, so that the test sees the import give up without a long delay.
    writer.SetBusyTimeout(300);
    ASSERT_TRUE(writer.Open(path)) << writer.Error(); // readers are not blocked (WAL)
    const CImportResult locked = ImportDocumentFile(writer, m_doc);
    EXPECT_FALSE(locked.ok);
    EXPECT_NE(locked.error.find("locked"), std::string::npos) << locked.error;

    holder.Rollback();
    const CImportResult later = ImportDocumentFile(writer, m_doc);
    ASSERT_TRUE(later.ok) << later.error;
    // Not known yet: the attempt that failed on the lock must have left no trace of the document.
    EXPECT_FALSE(later.known);
    EXPECT_EQ(Count(writer, "instrument"), 1);
}

TEST_F(FleetRegisterFile, DocumentsWaitingAreRecordedWhenTheRegisterTakesThemAgain)
{
    // A saved document, a copy of an unsaved download, one that has gone since, and a file
    // that is not a document.
    CPendingDocuments pending((m_dir / "app").string());
    std::string error;
    const std::string junk = (m_dir / "junk.qvd").string();
    std::ofstream(junk) << "not a document";
    auto unsaved = Sample(6006, 30, 10);
    // The bytes a saved document would contain, made without writing one. They are used again
    // below to save this download.
    const std::vector<uint8_t> copyBytes = CompressDocument(BuildDocumentImage(*unsaved));
    ASSERT_TRUE(pending.AddFile(m_doc, error)) << error;
    ASSERT_TRUE(pending.AddCopy(copyBytes, 6006, error)) << error;
    ASSERT_TRUE(pending.AddFile((m_dir / "gone.qvd").string(), error)) << error;
    ASSERT_TRUE(pending.AddFile(junk, error)) << error;
    ASSERT_TRUE(pending.AddFile(m_doc, error)) << error; // listed once
    // Five calls but four entries, because the second m_doc is recognised as already listed.
    ASSERT_EQ(pending.List().size(), 4u);
    // The list keeps the order of adding, so the copy made by AddCopy() comes second.
    const std::string copy = pending.List()[1];
    EXPECT_TRUE(std::filesystem::exists(copy));

    const std::string path = (m_dir / "fleet.sqlite").string();
    CFleetRegister holder;
    ASSERT_TRUE(holder.Open(path)) << holder.Error();
    ASSERT_TRUE(holder.Begin());
    ASSERT_TRUE(holder.Exec("INSERT INTO schema_version (version) SELECT version FROM schema_version WHERE 0 = 1"));
    CFleetRegister reg;
    reg.SetBusyTimeout(200);
    ASSERT_TRUE(reg.Open(path)) << reg.Error();
    const CPendingDocuments::CCatchUp locked = pending.RecordInto(reg);
    EXPECT_EQ(locked.recorded, 0);
    // All four stay, including the missing file and the junk. While the register is locked,
    // nothing may be dropped from the list.
    EXPECT_EQ(locked.left, 4);
    EXPECT_NE(locked.error.find("locked"), std::string::npos) << locked.error;
    EXPECT_EQ(pending.List().size(), 4u);

    holder.Rollback();
    const CPendingDocuments::CCatchUp later = pending.RecordInto(reg);
    EXPECT_EQ(later.error, "");
    // Recorded are m_doc and the copy. The missing file and the junk can never be recorded, so
    // they are dropped and do not keep the list from emptying.
    EXPECT_EQ(later.recorded, 2);
    EXPECT_EQ(later.dropped, 2);
    EXPECT_EQ(later.left, 0);
    EXPECT_TRUE(pending.Empty());
    EXPECT_FALSE(std::filesystem::exists(copy)); // the copy is let go once recorded
    std::vector<CInstrumentStatus> list;
    ASSERT_TRUE(ListInstruments(reg, Now(), kDefaultCalibrationInterval, list)) << reg.Error();
    ASSERT_EQ(list.size(), 2u);
    // The unsaved download is recorded without a path; saving it later gives it one.
    const auto saved = std::find_if(list.begin(), list.end(), [](const CInstrumentStatus& s) { return s.serial == 6006; });
    ASSERT_NE(saved, list.end());
    EXPECT_EQ(saved->documentPath, "");
    // The same bytes give the same digest, so the download is recognised as known, and its row
    // gains the path instead of a second row being added.
    const CImportResult named = RecordSavedDocument(reg, (m_dir / "p00006006.qvd").string(), copyBytes);
    EXPECT_TRUE(named.ok && named.known) << named.error;
    ASSERT_TRUE(ListInstruments(reg, Now(), kDefaultCalibrationInterval, list)) << reg.Error();
    for (const CInstrumentStatus& s : list)
        if (s.serial == 6006) {
            EXPECT_EQ(s.documentPath, (m_dir / "p00006006.qvd").string());
        }
}

TEST_F(FleetRegisterFile, AMissingFolderIsCreated)
{
    // Two folder levels are missing. SQLite creates a database file but not its folders, so
    // RecordDownload() has to make them before opening.
    const std::string path = (m_dir / "new" / "folder" / "fleet.sqlite").string();
    const CImportResult r = RecordDownload(path, *m_record, m_doc);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
} // namespace vidi::test
