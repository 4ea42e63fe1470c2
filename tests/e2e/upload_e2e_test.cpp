// Settings writes through the real serial layer: what the instrument receives and keeps,
// and what the record takes over.
#include "e2e_support.h"

#include "vidi/alarm_read_dlg.h"
#include "vidi/alarm_set_dlg.h"
#include "vidi/inst_op_dlg.h"
#include "vidi/new_connection.h"
#include "vidi/rf_read_dlg.h"
#include "vidi/rf_set_dlg.h"
#include "views/instrument/options_write.h"

using namespace vidi;
using namespace vidi::test;

namespace {

// Downloads the simulated instrument through the real session and hands back the decoded record.
// The pointer stays null if the callback never runs, so each test asserts it first. `logs` asks
// for both the session and the periodic log.
std::unique_ptr<CSentrova> Read(CRig& rig, bool logs = false)
{
    rig.settings.newSession = rig.settings.newPeriodic = logs;
    std::unique_ptr<CSentrova> record;
    CWaitingHost host;
    RunNewConnectionDownload(*rig.session, host, [&](std::unique_ptr<CSentrova>& r, const std::string&) {
        record = std::move(r);
        return true;
    });
    // Drops the download's own traffic, so that what a test later finds in Received() was sent by
    // the dialog it runs.
    rig.server->ClearReceived();
    return record;
}

} // namespace

TEST(Upload, AlarmWriteSendsTheAlarmBytesAndPatchesTheRecord)
{
    CRig rig("classU");
    auto record = Read(rig);
    ASSERT_TRUE(record);
    CAlarmData& a = record->sensors[0].alarms[0]; // CO, resolution 4 (factor 1)
    a.value = 50;
    a.latch = true;
    CAlarmSetDlg dlg(*rig.app);
    EXPECT_TRUE(RunInFrame(rig, dlg, *record));
    const auto received = rig.Received();
    ASSERT_EQ(received.size(), 7u);
    EXPECT_EQ(received[0], "0117 01");
    // After the leading 01 come groups of three bytes: alarm number, high byte, low byte. The
    // first group is 01 C0 32, where 0x32 is the 50 set above at factor 1.
    EXPECT_EQ(received[1], "0204 01 01 C0 32 02 C0 C8 03 40 23 04 01 90");
    EXPECT_EQ(received[5], "0117 01");
    EXPECT_EQ(received[6], "0117 00");
    rig.server->WithModel([](sim::CInstrumentModel& m) {
        // The alarms are written with 0204 but kept in the model's reply to 0201 for sensor 1,
        // where the first alarm's two bytes sit at offsets 2 and 3.
        const auto& kept = m.sensorReads[{0x0201, 1}];
        EXPECT_EQ(kept[2], 0xC0);
        EXPECT_EQ(kept[3], 0x32);
    });
    // The stored copy now decodes to what the instrument holds.
    CSentrova reopened;
    // Only raw buffers are copied, so the values checked below must come from the patched bytes
    // and not from the fields assigned above.
    for (BufferId b : {BufferId::Setup, BufferId::General, BufferId::Sensor}) reopened.Buffer(b) = record->Buffer(b);
    reopened.DecodeStoredRecords();
    EXPECT_EQ(reopened.sensors[0].alarms[0].valueText, "50");
    EXPECT_TRUE(reopened.sensors[0].alarms[0].latch);
}

TEST(Upload, DefaultAlarmRead)
{
    CRig rig("class4");
    auto record = Read(rig);
    ASSERT_TRUE(record);
    // Cleared first, so that the last check proves the dialog set it.
    record->hornOn = false;
    CAlarmReadDlg dlg(*rig.app);
    EXPECT_TRUE(RunInFrame(rig, dlg, *record));
    const CDefaultAlarm& d = dlg.defaults[0][2]; // CO default TWA
    EXPECT_TRUE(d.filled);
    EXPECT_EQ(d.typeName, "TWA");
    EXPECT_EQ(d.setPointText, "25");
    EXPECT_FALSE(dlg.defaults[4][0].filled); // no sensor 5
    EXPECT_TRUE(record->hornOn);             // class '4': horn, vibrator and LEDs on
}

TEST(Upload, UnchangedOptionsSendOnlyWhatMustGo)
{
    CRig rig("class4");
    auto record = Read(rig);
    ASSERT_TRUE(record);
    CInstOpDlg dlg(*rig.app);
    // Starting from the record's own values means that no option counts as changed.
    dlg.options = views::OptionsWriteOf(settings::OptionValuesOf(*record));
    EXPECT_TRUE(RunInFrame(rig, dlg, *record));
    EXPECT_EQ(rig.Received(), (std::vector<std::string>{"0117 01", "0417 01 1E", "0117 01", "0117 00"}));
    EXPECT_GE(dlg.ProgressPosition(), 9); // every skipped step still moved the bar
}

TEST(Upload, ChangedOptionsNameAndClearedLogs)
{
    CRig rig("classU");
    // The logs are downloaded here because clearing a periodic log that was already empty would
    // prove nothing.
    auto record = Read(rig, true);
    ASSERT_TRUE(record);
    ASSERT_GT(record->Buffer(BufferId::Periodic).Count(), 0u);
    CInstOpDlg dlg(*rig.app);
    dlg.options = views::OptionsWriteOf(settings::OptionValuesOf(*record));
    // Entered in lower case on purpose: it goes out in capitals, padded with spaces to eight
    // bytes, and the record keeps "PUMP 7" without the padding.
    dlg.options.name = "pump 7";
    dlg.options.newId = 12;
    dlg.options.display.displaySTEL = true;
    dlg.options.periodicInterval = 8;
    // 1899-12-30 is day zero of an OLE date, which leaves a pure time of 30 seconds.
    dlg.options.backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, 0, 30);
    dlg.options.clearPeriodic = true;
    EXPECT_TRUE(RunInFrame(rig, dlg, *record));
    // Comparing the whole list fixes the order as well as the content. 0C is the new ID 12.
    EXPECT_EQ(rig.Received(), (std::vector<std::string>{"0117 01", "010D 0C", "0112 50 55 4D 50 20 37 20 20", "0205 01 CB",
                                                        "0110 82", "4002 00 07 08", "4006 01", "0117 01", "0117 00"}));
    EXPECT_EQ(record->instrumentId, 12);
    EXPECT_EQ(record->general.name, "PUMP 7");
    EXPECT_TRUE(record->displaySTEL);
    EXPECT_EQ(record->periodicInterval, 8);
    EXPECT_EQ(record->Buffer(BufferId::Periodic).Count(), 0u);
    // Only the periodic log was marked for clearing, so the session log has to survive.
    rig.server->WithModel([](sim::CInstrumentModel& m) {
        EXPECT_EQ(m.id, 12);
        EXPECT_TRUE(m.periodic.empty());
        EXPECT_FALSE(m.session.empty());
    });
    // The next transfer addresses the instrument by its new ID.
    CAlarmReadDlg next(*rig.app);
    EXPECT_TRUE(RunInFrame(rig, next, *record));
}

TEST(Upload, ResponseFactorsWrittenAndReadBack)
{
    CRig rig("duvane");
    auto record = Read(rig);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->rf.EntryCount(), 4);
    const char* names[] = {"ISOBUTYL", "BENZENE", "TOLUENE", "HEXANE"};
    for (size_t k = 0; k < 4; ++k) {
        record->rf.entries[k].gasTag = names[k];
        record->rf.entries[k].factors = {1.0 + k, 0.5, 2.25};
    }
    CRFSetDlg write(*rig.app);
    EXPECT_TRUE(RunInFrame(rig, write, *record));
    auto received = rig.Received();
    ASSERT_EQ(received.size(), 8u);
    // Entry 3 is HEXANE, padded to eight bytes. Its factors travel as hundredths in two bytes
    // each: 4.00 is 400 or 0190, 0.5 is 50 or 0032, and 2.25 is 225 or 00E1.
    EXPECT_EQ(received[4], "011F 01 03 48 45 58 41 4E 45 20 20 01 90 00 32 00 E1");
    EXPECT_EQ(received[5], "011D 02 04 03");

    CRFReadDlg read(*rig.app);
    EXPECT_TRUE(RunInFrame(rig, read, *record));
    EXPECT_TRUE(record->rf.loaded);
    EXPECT_EQ(read.entries[3].name, "HEXANE");
    EXPECT_EQ(read.entries[3].texts[0], "4.00");
    EXPECT_EQ(read.entries[3].texts[2], "2.25");
}
