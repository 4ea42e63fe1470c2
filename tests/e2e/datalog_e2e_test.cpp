// Datalog downloads through the real serial layer: chunking, resends after a failed
// frame, failures that keep what was read, and the fault modes of the simulator.
#include "e2e_support.h"

#include "vidi/datalog_dlg.h"
#include "vidi/new_connection.h"
#include "vidi/report_dlg.h"

#include <chrono>
#include <thread>

using namespace vidi;
using namespace vidi::test;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the periodic download alone on a record of the instrument's class.
struct CPeriodicRun {
    bool result = false;
    CSentrova record;
    std::vector<std::string> lines;
    double seconds = 0;
};

CPeriodicRun RunPeriodic(CRig& rig, int cancelAfterMs = -1)
{
    CPeriodicRun run;
    run.record.instrumentClass = 'D';
    CPeriodicDlg dlg(*rig.app);
    struct CHost : CLogHost {
        int cancelAfterMs = -1;
        void RunModal(CThreadDlg& dlg) override
        {
            if (cancelAfterMs >= 0 && !dlg.WaitUntilClosing(cancelAfterMs)) {
                cancelled = Clock::now();
                dlg.RequestCancel();
            }
            CWaitingHost::RunModal(dlg);
        }
        Clock::time_point cancelled{};
    } host;
    host.cancelAfterMs = cancelAfterMs;
    EXPECT_TRUE(rig.app->EnsurePortOpen());
    const auto t0 = Clock::now();
    run.result = dlg.RunTransfer(run.record, host);
    const auto from = cancelAfterMs >= 0 && host.cancelled != Clock::time_point{} ? host.cancelled : t0;
    run.seconds = std::chrono::duration<double>(Clock::now() - from).count();
    rig.app->ClosePort();
    run.lines = host.lines;
    return run;
}

std::vector<std::vector<uint8_t>> Copies(const CSentrova& r)
{
    std::vector<std::vector<uint8_t>> out;
    for (const CBufferItem& c : r.Buffer(BufferId::Periodic).Items()) out.emplace_back(c.Data(), c.Data() + c.DataLength());
    return out;
}

std::vector<std::vector<uint8_t>> Frames(CRig& rig, size_t count)
{
    std::vector<std::vector<uint8_t>> out;
    rig.server->WithModel([&](sim::CInstrumentModel& m) {
        for (size_t i = 0; i < count && i < m.periodic.size(); ++i) out.emplace_back(m.periodic[i].begin(), m.periodic[i].end());
    });
    return out;
}

} // namespace

TEST(Datalog, TwentyFiveRecordsInChunks)
{
    CRig rig("classD"); // 25 periodic records
    const CPeriodicRun run = RunPeriodic(rig);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(rig.Received(), (std::vector<std::string>{"0117 01", "4011 02 01", "4011 00 0A", "4011 00 0A", "4011 00 04",
                                                        "4011 00 00", "0117 01", "0117 00"}));
    EXPECT_EQ(Copies(run.record), Frames(rig, 25));
    EXPECT_EQ(run.record.incompleteFlags, 0u);
}

TEST(Datalog, EmptyLog)
{
    CRig rig("classD", {}, [](sim::CInstrumentModel& m) { m.periodic.clear(); });
    const CPeriodicRun run = RunPeriodic(rig);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(rig.Received(), (std::vector<std::string>{"0117 01", "4011 02 01", "4011 00 00", "0117 01", "0117 00"}));
    EXPECT_EQ(run.record.Buffer(BufferId::Periodic).Count(), 0u);
}

TEST(Datalog, FailedFrameInTheThirdChunkIsAskedForAgain)
{
    // Reply frames: mode (1); chunk 1: header 2, record 3, closing 4; chunk 2: 5..16;
    // chunk 3: header 17, records 18..27. Frame 20 is its third record.
    // A frame of the unchecked class 'f' cannot be taken either: it fails the chunk.
    for (const char* fault : {"nak:20", "checksum:20", "count:20", "class:20"}) {
        CRig rig("classD", {fault});
        const CPeriodicRun run = RunPeriodic(rig);
        EXPECT_TRUE(run.result) << fault;
        EXPECT_EQ(rig.Received(), (std::vector<std::string>{"0117 01", "4011 02 01", "4011 00 0A", "4011 00 0A", "4011 01 0A",
                                                            "4011 00 04", "4011 00 00", "0117 01", "0117 00"}))
            << fault;
        // The two records consumed before the failure were skipped when they came again.
        EXPECT_EQ(Copies(run.record), Frames(rig, 25)) << fault;
        ASSERT_EQ(run.lines.size(), 2u) << fault;
        EXPECT_EQ(run.lines[0], "Read Error: 1: Resending last command");
    }
}

TEST(Datalog, FailureAfterSomeRecordsKeepsThemAndMarksTheRecord)
{
    // From frame 20 on the instrument refuses everything: ten attempts, then give up.
    CRig rig("classD", {"refuse:20"});
    const CPeriodicRun run = RunPeriodic(rig);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.record.incompleteFlags, unsigned(kIncompletePeriodic));
    // 1 + 10: the two records of chunk 3 before the fault are not kept, since the chunk
    // never arrived whole (its closing frame confirms that nothing was missed).
    EXPECT_EQ(Copies(run.record), Frames(rig, 11));
    EXPECT_LT(run.seconds, 15.0);
    int resends = 0;
    for (const std::string& line : rig.Received()) resends += line == "4011 01 0A";
    EXPECT_EQ(resends, 18); // attempts 2..10, each with its second exchange attempt
}

TEST(Datalog, NoDataBeforeAFailureLeavesTheRecordClear)
{
    CRig rig("classD", {"refuse:2"});
    const CPeriodicRun run = RunPeriodic(rig);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.record.incompleteFlags, 0u);
    EXPECT_EQ(run.record.Buffer(BufferId::Periodic).Count(), 0u);
}

TEST(Datalog, CancelEndsWithinOneExchange)
{
    // A paced line, a long log: cancelled while records stream.
    CRig rig("classD", {}, [](sim::CInstrumentModel& m) { m.periodic = sim::GeneratePeriodicLog({}, 300); }, true);
    const CPeriodicRun run = RunPeriodic(rig, 700);
    EXPECT_FALSE(run.result);
    EXPECT_LT(run.seconds, 3.0);
    const auto copies = Copies(run.record);
    EXPECT_GT(copies.size(), 0u);
    EXPECT_EQ(copies, Frames(rig, copies.size()));
    EXPECT_EQ(run.record.incompleteFlags, unsigned(kIncompletePeriodic));
    EXPECT_EQ(run.record.lastTransferTime, COleDateTime()); // a cancelled transfer leaves no stamp
}

TEST(Datalog, DisconnectedInstrumentIsCancelledInBoundedTime)
{
    CRig rig("classD", {"disconnect:14"});
    const CPeriodicRun run = RunPeriodic(rig, 2000);
    EXPECT_FALSE(run.result);
    EXPECT_LT(run.seconds, 3.0);
    EXPECT_EQ(Copies(run.record), Frames(rig, 1)); // frame 3; chunk 2 never arrived whole
    EXPECT_EQ(run.record.incompleteFlags, unsigned(kIncompletePeriodic));
}

std::vector<std::string> Requests(CRig& rig, const std::string& code)
{
    std::vector<std::string> out;
    for (const std::string& r : rig.Received())
        if (r.rfind(code, 0) == 0) out.push_back(r);
    return out;
}

TEST(Datalog, ALostNextRequestIsResumedOrTheLogReadAgainFromItsStart)
{
    // Requests: mode (1), {2,1} (2), {0,10} (3), {0,10} (4, chunk 3). Reply frames: chunk
    // 3's header is frame 17. After each of these faults the instrument is asked for its
    // last chunk again ({1,10}). With a broken header it had moved on: it answers with
    // chunk 3, which is taken, and the download goes on. Unanswered, it stayed: it answers
    // with chunk 2, and since chunk 3 is as long (it could hold the same records), the log
    // is read again from its start and checked against what was taken.
    const struct {
        const char* fault;
        bool restarts;
    } cases[] = {
        {"silence:4", true}, {"silence:4:2", true}, {"silence:4:3", true}, {"checksum:17", false}, {"nak:17", false},
        {"truncate:17", false}, {"count:17", false}, {"delay:17", false}, {"class:17", false},
    };
    for (const auto& c : cases) {
        CRig rig("classD", {c.fault});
        const CPeriodicRun run = RunPeriodic(rig);
        EXPECT_TRUE(run.result) << c.fault;
        EXPECT_EQ(run.record.incompleteFlags, 0u) << c.fault;
        EXPECT_EQ(Copies(run.record), Frames(rig, 25)) << c.fault; // nothing repeated, nothing skipped
        const auto requests = Requests(rig, "4011");
        const auto starts = std::count(requests.begin(), requests.end(), "4011 02 01");
        if (c.restarts) EXPECT_GE(starts, 2) << c.fault; // more when the start is lost too
        else EXPECT_EQ(starts, 1) << c.fault;
        EXPECT_GE(std::count(requests.begin(), requests.end(), "4011 01 0A"), 1) << c.fault;
        EXPECT_LT(run.seconds, 12.0) << c.fault;
    }
}

TEST(Datalog, ASecondLostNextRequestEndsWithTheTruePrefix)
{
    // Request 4 (chunk 3) is lost and the instrument's last chunk again (5) cannot tell
    // whether it moved on; after the restart, requests 6 {2,1}, 7 {0,10}, 8 {0,10} (chunk 3
    // again): the loss of request 8, as undecidable, ends the download.
    CRig rig("classD", {"silence:4", "silence:8"});
    const CPeriodicRun run = RunPeriodic(rig);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.record.incompleteFlags, unsigned(kIncompletePeriodic));
    EXPECT_EQ(Copies(run.record), Frames(rig, 11));
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "The datalog cannot be read on from here"), run.lines.end());
}

TEST(Datalog, ALinkWithoutProgressIsGivenUpAfterTheStallLimit)
{
    // The instrument leaves after chunk 2's header; every attempt after that times out.
    CRig rig("classD", {"disconnect:5"});
    rig.settings.stallLimitMs = 3000;
    CPeriodicRun run = RunPeriodic(rig);
    EXPECT_FALSE(run.result);
    EXPECT_LT(run.seconds, 3.0 + 3.5); // the limit, plus at most one exchange under way
    EXPECT_EQ(Copies(run.record), Frames(rig, 1));
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "No answer from the instrument for 3 seconds: the transfer stops"),
              run.lines.end());
}

TEST(Download, ALogAskedForAndNotReadIsNamed)
{
    // classU, both logs. Reply faults: "refuse" from the first session header on leaves
    // both logs unread; the general information is complete.
    CSentrova clean;
    int sessionHeader = 0;
    {
        CRig rig("classU");
        rig.settings.newSession = rig.settings.newPeriodic = false;
        CWaitingHost host;
        ASSERT_TRUE(RunNewConnectionDownload(*rig.session, host, [](std::unique_ptr<CSentrova>&, const std::string&) { return true; })
                        .documentCreated);
        sessionHeader = rig.server->FramesSent() + 2; // after the mode reply
    }
    CRig rig("classU", {"refuse:" + std::to_string(sessionHeader)});
    rig.settings.stallLimitMs = 4000;
    CWaitingHost host;
    std::unique_ptr<CSentrova> doc;
    const auto t0 = Clock::now();
    const CDownloadOutcome out = RunNewConnectionDownload(*rig.session, host, [&](std::unique_ptr<CSentrova>& r, const std::string&) {
        doc = std::move(r);
        return true;
    });
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 12.0);
    ASSERT_TRUE(out.documentCreated);
    EXPECT_TRUE(out.incomplete);
    EXPECT_EQ(out.title, "p01234567 DATA DOWNLOAD INCOMPLETE");
    EXPECT_EQ(out.unreadLogs, (std::vector<std::string>{"Session Datalog", "Periodic Datalog"}));
    EXPECT_EQ(doc->incompleteFlags, 0u); // what the record flags mean is unchanged
    EXPECT_EQ(rig.prompt.shown.back(),
              "ask: Data Download Incomplete\nDisplay Partial Data?\n\nThe Session Datalog and the Periodic Datalog could not be read.");
}

TEST(Faults, EveryReplyFaultIsRecoveredByTheSecondAttempt)
{
    // Reply 4 is the battery reply of a class 'D' read-out (identify, model, mode, battery).
    CSentrova clean;
    {
        CRig rig("classD");
        CWaitingHost host;
        ASSERT_TRUE(rig.app->EnsurePortOpen());
        CReportDlg dlg(*rig.app);
        ASSERT_TRUE(dlg.RunTransfer(clean, host));
    }
    for (const char* fault : {"checksum:4", "nak:4", "nak:4:133", "silence:4", "truncate:4", "count:4", "delay:4", "class:4"}) {
        CRig rig("classD", {fault});
        CWaitingHost host;
        ASSERT_TRUE(rig.app->EnsurePortOpen());
        CSentrova record;
        CReportDlg dlg(*rig.app);
        const auto t0 = Clock::now();
        EXPECT_TRUE(dlg.RunTransfer(record, host)) << fault;
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 5.0) << fault;
        EXPECT_EQ(record.incompleteFlags, 0u) << fault;
        for (BufferId b : {BufferId::General, BufferId::Sensor, BufferId::Setup})
            EXPECT_EQ(record.Buffer(b), clean.Buffer(b)) << fault; // nothing stale was taken
        const auto received = rig.Received();
        EXPECT_EQ(std::count(received.begin(), received.end(), "0107"), 2) << fault;
    }
}
