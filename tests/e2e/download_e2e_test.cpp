// Downloads of every class and family through the real serial layer: the exact command
// sequence the instrument receives, and what ends up in the record.
#include "e2e_support.h"

#include "data/format.h"
#include "vidi/datalog_dlg.h"
#include "vidi/new_connection.h"
#include "vidi/report_dlg.h"

#include <chrono>

using namespace vidi;
using namespace vidi::test;

namespace {

// The requests of a datalog download of `n` records (with its mode commands).
std::vector<std::string> DatalogRequests(const char* code, int n)
{
    // The first request accounts for one record, so the loop starts at n - 1 and asks for up to
    // ten at a time, with the count in hex. For n = 40, left runs 39, 29, 19, 9, giving three "00
    // 0A" and one "00 09" before the closing "00 00". With n = 1 the loop adds nothing.
    std::vector<std::string> out{"0117 01", Format("%s 02 01", code)};
    for (int left = n - 1; left > 0; left -= 10) out.push_back(Format("%s 00 %02X", code, left < 10 ? left : 10));
    out.push_back(Format("%s 00 00", code));
    out.push_back("0117 01");
    out.push_back("0117 00");
    return out;
}

// Expected right after the identify and model requests when fast transfer is on. Its counterpart
// kClose ends the general information, before any datalog starts.
const std::vector<std::string> kModesOn{"0117 01"};
const std::vector<std::string> kClose{"0117 01", "0117 00"};

// The record stays null when the download hands over no document, so tests check documentCreated
// before they dereference it.
struct CDownloaded {
    CDownloadOutcome outcome;
    std::unique_ptr<CSentrova> record;
};

// Runs the complete new-connection download in the rig's session. Change rig.settings and
// rig.prompt before calling it, because the transfer has finished by the time it returns.
CDownloaded Download(CRig& rig)
{
    CDownloaded d;
    CWaitingHost host;
    // The callback receives the finished record by reference and must move it out to keep it
    // beyond the call. Returning true accepts the document. The string argument is ignored here;
    // tests read the title from the outcome instead.
    d.outcome = RunNewConnectionDownload(*rig.session, host, [&](std::unique_ptr<CSentrova>& r, const std::string&) {
        d.record = std::move(r);
        return true;
    });
    return d;
}

} // namespace

// Checks the full request order twice. Slow transfer differs only in the general information,
// which then has no 0117 lines; the expected datalog requests contain their own 0117 lines in both
// runs.
TEST(Download, ClassUWithBothLogsFastAndSlow)
{
    for (bool fast : {true, false}) {
        CRig rig("classU");
        rig.settings.fastTransfer = fast;
        const CDownloaded d = Download(rig);
        ASSERT_TRUE(d.outcome.documentCreated);
        // An empty vector adds nothing in Concat, so one expected list serves both speeds.
        const std::vector<std::string> on = fast ? kModesOn : std::vector<std::string>{};
        const std::vector<std::string> close = fast ? kClose : std::vector<std::string>{};
        // The type deduced is std::initializer_list<int>, which is what Each takes.
        const auto s = {1, 2, 3, 4};
        // Requests are grouped by command, not by sensor: 0304 goes to sensors 1 to 4 before the
        // first 0201 is sent. The session log (4012, 40 records) is read before the periodic log
        // (4011, 120 records), and the buffer counts below must match those sizes.
        EXPECT_EQ(rig.Received(),
                  Concat({{"0111", "0103"}, on, {"0107", "0113", "0105", "4001"}, Each("0304", s), Each("0201", s), {"0203"},
                          Each("030B", s), Each("0310", s), Each("030C", s), Each("030D", s), Each("030A", s), close,
                          DatalogRequests("4012", 40), DatalogRequests("4011", 120)}))
            << "fast transfer " << fast;
        const CSentrova& r = *d.record;
        // The title is "p" followed by the serial number padded to eight digits, here 1234567.
        EXPECT_EQ(d.outcome.title, "p01234567");
        EXPECT_EQ(r.incompleteFlags, 0u);
        EXPECT_EQ(r.instrumentClass, 'U');
        EXPECT_EQ(r.instrumentId, 7);
        EXPECT_EQ(r.general.name, "QUINT 7");
        EXPECT_EQ(r.general.installedCount, 4);
        EXPECT_EQ(r.sensors[1].gasName, "O2");
        EXPECT_EQ(r.sensors[1].alarms[0].valueText, "19.50");
        EXPECT_EQ(r.Buffer(BufferId::Periodic).Count(), 120u);
        EXPECT_EQ(r.Buffer(BufferId::Session).Count(), 40u);
        EXPECT_TRUE(r.lastTransferTime.IsValid());
    }
}

// Class U has its own test above; this table covers the other profiles.
TEST(Download, EveryClassAndFamilyGetsItsCommands)
{
    struct Case {
        const char* profile;
        std::vector<std::string> expected;
    };
    // Sensor requests name the installed positions, not a running count: duvane has sensors 1 and
    // 5, so nothing is sent for 2 to 4. The 010A entry of class4 has no payload because Received()
    // drops it. The lists contain kModesOn and kClose although the test never sets fastTransfer,
    // so they also depend on that setting being on by default.
    const Case cases[] = {
        {"class3", Concat({{"0111", "0103"}, kModesOn, {"0107", "4001"}, Each("0304", {1, 2, 3}), Each("0201", {1, 2, 3}),
                           Each("030A", {1, 2, 3}), {"0208", "0104"}, kClose})},
        {"class4", Concat({{"0111", "0103"}, kModesOn, {"0107", "4001"}, Each("0304", {1, 2, 3, 4}), Each("0201", {1, 2, 3, 4}),
                           Each("030A", {1, 2, 3, 4}), {"0203", "0208", "010A", "0416", "0105"}, kClose})},
        {"classD", Concat({{"0111", "0103"}, kModesOn, {"0107", "4001"}, Each("0304", {1, 2}), Each("0201", {1, 2}),
                           Each("030A", {1, 2}), kClose})},
        {"duvane", Concat({{"0111", "0103"}, kModesOn, {"0107", "4001"}, Each("0304", {1, 5}), Each("0201", {1, 5}),
                           Each("030A", {1, 5}), {"011C"}, kClose})},
    };
    for (const Case& c : cases) {
        CRig rig(c.profile);
        // With both logs off, the received list must end with kClose.
        rig.settings.newSession = rig.settings.newPeriodic = false;
        const CDownloaded d = Download(rig);
        ASSERT_TRUE(d.outcome.documentCreated) << c.profile;
        EXPECT_EQ(rig.Received(), c.expected) << c.profile;
        EXPECT_EQ(d.record->incompleteFlags, 0u) << c.profile;
    }
}

// Checks values decoded from the replies to the class-specific requests, where the test above
// checks only that those requests were sent.
TEST(Download, ClassFourClockAndDuvaneFactors)
{
    {
        CRig rig("class4");
        rig.settings.newSession = rig.settings.newPeriodic = false;
        const CDownloaded d = Download(rig);
        ASSERT_TRUE(d.outcome.documentCreated);
        EXPECT_TRUE(d.record->calibrationDueOn);
        EXPECT_EQ(d.record->daysPerCalibration, 30);
        // The instrument's clock was set to the PC's time.
        rig.server->WithModel([](sim::CInstrumentModel& m) { EXPECT_NE(m.clock[0] | m.clock[1], 0); });
    }
    {
        CRig rig("duvane");
        rig.settings.newSession = rig.settings.newPeriodic = false;
        const CDownloaded d = Download(rig);
        ASSERT_TRUE(d.outcome.documentCreated);
        EXPECT_EQ(d.record->rf.totalCount, 4);
        EXPECT_EQ(d.record->rf.defaultCount, 3);
        EXPECT_EQ(d.record->general.family, kDuvane);
    }
}

// The periodic log is left switched on in the settings, which is what brings up the message. The
// transfer must still create a document, show nothing else and never send a 4011 request.
TEST(Download, ClassThreeHasNoPeriodicLog)
{
    CRig rig("class3");
    rig.settings.newSession = false;
    const CDownloaded d = Download(rig);
    ASSERT_TRUE(d.outcome.documentCreated);
    EXPECT_EQ(rig.prompt.shown, std::vector<std::string>{"Periodic Datalog is not available for this instrument"});
    // The first four characters of a received line are the command code; the payload follows after
    // a space.
    for (const std::string& line : rig.Received()) EXPECT_NE(line.substr(0, 4), "4011");
}

TEST(Download, UnknownClassShowsTheRawReplyAndMakesNoDocument)
{
    CRig rig("unknown");
    const CDownloaded d = Download(rig);
    EXPECT_FALSE(d.outcome.documentCreated);
    EXPECT_TRUE(d.outcome.abandoned);
    // Nothing may follow the identify request, since the commands to send depend on the class.
    EXPECT_EQ(rig.Received(), std::vector<std::string>{"0111"});
    // An assertion rather than an expectation, because the next lines index the first buffer. Byte
    // 0 of the identify reply is the class letter, here 'f'.
    ASSERT_EQ(rig.prompt.buffers.size(), 1u);
    EXPECT_EQ(rig.prompt.buffers[0].size(), 19u);
    EXPECT_EQ(rig.prompt.buffers[0][0], 'f');
}

TEST(Download, FirmwareCheckAndPartialDataQuestion)
{
    struct Case {
        int major, minor;
        // Version 1.99 is refused and 2.00 is accepted, so the lower bound is inclusive. A version
        // of 0.0 is accepted as well.
        bool created;
    } cases[] = {{1, 99, false}, {2, 0, true}, {0, 0, true}};
    for (const Case& c : cases) {
        // Bytes 6 and 7 of the 0103 reply carry the major and minor version. They are patched
        // before the simulator starts, so the first reply already has them.
        CRig rig("classU", {}, [&](sim::CInstrumentModel& m) {
            m.reads[0x0103][6] = static_cast<uint8_t>(c.major);
            m.reads[0x0103][7] = static_cast<uint8_t>(c.minor);
        });
        rig.settings.newSession = rig.settings.newPeriodic = false;
        const CDownloaded d = Download(rig);
        EXPECT_EQ(d.outcome.documentCreated, c.created) << c.major << "." << c.minor;
        if (!c.created) {
            EXPECT_EQ(rig.prompt.shown.back(), "error: Instrument Firmware needs to be greater than 2.00");
        }
    }
    // Frames count from 1: 0111, 0103, 0117 01, then the battery request 0107 as frame 4 and its
    // second attempt as frame 5. One refusal alone would be made good by the retry.
    for (bool keep : {true, false}) {
        // The battery request is refused twice: one step missing, flag 1.
        CRig rig("classD", {"nak:4", "nak:5"});
        rig.settings.newSession = rig.settings.newPeriodic = false;
        // Stands for the user's choice, so it must be set before the download asks. On false no
        // document is made and d.record is null, hence the guard below.
        rig.prompt.answerOk = keep;
        const CDownloaded d = Download(rig);
        EXPECT_EQ(d.outcome.documentCreated, keep);
        EXPECT_EQ(rig.prompt.shown.back(), "ask: Data Download Incomplete\nDisplay Partial Data?");
        if (keep) {
            EXPECT_EQ(d.outcome.title, "p00909090 DATA DOWNLOAD INCOMPLETE");
            EXPECT_EQ(d.record->incompleteFlags, unsigned(kIncompleteGeneral));
            EXPECT_EQ(d.record->general.installedCount, 2); // what was read is kept
        }
    }
}

TEST(Download, AddressedToOneInstrument)
{
    CRig rig("classD");
    CWaitingHost host;
    for (int id : {5, 9}) {
        CSentrova record;
        record.instrumentId = id;
        CReportDlg report(*rig.app);
        // The dialog runs directly on the port here, outside the session's frame, so the test has
        // to open and close the port itself.
        ASSERT_TRUE(rig.app->EnsurePortOpen());
        const bool ok = report.RunTransfer(record, host);
        rig.app->ClosePort();
        EXPECT_EQ(ok, id == 9) << id; // the instrument with ID 9 ignores requests to ID 5
    }
}

TEST(Download, StepIndicatorsAndProgress)
{
    CRig rig("classU");
    // Records the labels in call order and marks a failed step, so a single comparison checks
    // order and success together.
    struct CHost : CWaitingHost {
        void StepImage(const std::string& label, bool ok) override { steps.push_back(label + (ok ? "" : " failed")); }
        void ProgressRange(int n) override { ranges.push_back(n); }
        std::vector<std::string> steps;
        std::vector<int> ranges;
    } host;
    ASSERT_TRUE(rig.app->EnsurePortOpen());
    CSentrova record;
    CReportDlg dlg(*rig.app);
    EXPECT_TRUE(dlg.RunTransfer(record, host));
    // Per-sensor steps of this kind carry the same label for each sensor, so four sensors give
    // four equal entries.
    const auto four = [](const char* label) { return std::vector<std::string>(4, label); };
    EXPECT_EQ(host.steps, Concat({{"Name && Serial Number", "Model && Firmware Version", "Battery Information", "BackLight",
                                   "General Options", "Dialog Options", "Location 1", "Location 2", "Location 3", "Location 4",
                                   "Sensor 1", "Sensor 2", "Sensor 3", "Sensor 4"},
                                  four("Manufacture Date"), four("Part && Serial Number"), four("Sensor Service Time"),
                                  four("Suggested Span Time"), four("Last Zero Calibration")}));
    // One element with the value 36: the range is announced exactly once.
    EXPECT_EQ(host.ranges, std::vector<int>{7 * 4 + 8});
    // 38 exchanges against a range of 36: the bar stays at its end.
    EXPECT_EQ(dlg.ProgressPosition(), 38);
}

TEST(Download, AFailedClockMarksTheRecordAndTheRestGoesOn)
{
    // Class '4' reply frames: identify, model, mode, battery, 4001, 4 x 0304, 4 x 0201,
    // 4 x 030A, 0203, 0208, then the set clock (20) and its second attempt (21).
    CRig rig("class4", {"nak:20", "nak:21:131"});
    ASSERT_TRUE(rig.app->EnsurePortOpen());
    CSentrova record;
    CReportDlg dlg(*rig.app);
    CWaitingHost host;
    // A failed clock does not fail the transfer; the caller learns of it only from incompleteFlags
    // and lastStatus.
    EXPECT_TRUE(dlg.RunTransfer(record, host));
    EXPECT_EQ(record.incompleteFlags, unsigned(kIncompleteGeneral));
    // The later steps succeed and still leave this status in place, so it is not reset by each
    // good exchange.
    EXPECT_EQ(dlg.lastStatus, 13); // INVALID_COMMAND of the second attempt
    EXPECT_TRUE(record.calibrationDueOn); // the steps after it still ran
}

// Here the clock request gets no answer at all, instead of a refusal, and the logs stay switched
// on. The general information is marked incomplete, yet both logs must arrive whole.
TEST(Download, AFailedClockStillReadsTheLogsIntoAnIncompleteDocument)
{
    // Requests 20 and 21 are the set clock and its second attempt.
    CRig rig("class4", {"silence:20:2"});
    const CDownloaded d = Download(rig);
    ASSERT_TRUE(d.outcome.documentCreated) << d.outcome.reason;
    EXPECT_TRUE(d.outcome.incomplete);
    EXPECT_EQ(d.outcome.title, "p00404040 DATA DOWNLOAD INCOMPLETE");
    EXPECT_EQ(d.record->incompleteFlags, unsigned(kIncompleteGeneral));
    // The expected counts come from the simulator's own model, so the test does not depend on the
    // log sizes in the profile. The check for more than zero keeps the periodic comparison from
    // passing on two empty logs.
    size_t periodic = 0, session = 0;
    rig.server->WithModel([&](sim::CInstrumentModel& m) { periodic = m.periodic.size(), session = m.session.size(); });
    EXPECT_GT(periodic, 0u);
    EXPECT_EQ(d.record->Buffer(BufferId::Periodic).Count(), periodic);
    EXPECT_EQ(d.record->Buffer(BufferId::Session).Count(), session);
}
