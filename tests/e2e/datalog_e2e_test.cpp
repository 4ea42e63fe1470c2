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
    for (const char* fault : {"nak:20", "checksum:20", "count:20"}) {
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
    EXPECT_EQ(Copies(run.record), Frames(rig, 13)); // 1 + 10 + the 2 of chunk 3 before the fault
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
    EXPECT_EQ(Copies(run.record), Frames(rig, 10)); // frames 3 and 6..14
    EXPECT_EQ(run.record.incompleteFlags, unsigned(kIncompletePeriodic));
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
    for (const char* fault : {"checksum:4", "nak:4", "nak:4:133", "silence:4", "truncate:4", "count:4", "delay:4"}) {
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
