// Link sessions on two ports at once: two simulated instruments, each on its own
// pseudo-terminal with its own session, downloaded at the same time into two documents.
#include "e2e_support.h"

#include "sim/log_generator.h"
#include "vidi/new_connection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace vidi;
using namespace vidi::test;

namespace {

// Two transfer hosts that meet once: the first progress of each waits until the other
// has made progress too, so both downloads are provably under way at the same time (a
// link that ran one port after the other would never get past the meeting).
class CMeeting {
public:
    // False when the other side did not arrive in time.
    bool Arrive()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_cv.notify_all();
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_arrived >= 2; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_arrived = 0;
};

class CMeetingHost : public CWaitingHost {
public:
    explicit CMeetingHost(CMeeting& meeting) : m_meeting(meeting) {}
    void ProgressPosition(int, int) override
    {
        if (!m_met.exchange(true)) met = m_meeting.Arrive();
    }
    std::atomic<bool> met{false};

private:
    CMeeting& m_meeting;
    std::atomic<bool> m_met{false};
};

struct CPortUnderTest {
    CRig rig;
    CLinkSettings settings;
    std::unique_ptr<CLinkSession> session;
    std::unique_ptr<CSentrova> record;
    CDownloadOutcome outcome;

    CPortUnderTest(const std::string& profile, CKnownInstruments& known)
        : rig(profile, {}, [](sim::CInstrumentModel& m) {
              sim::CLogPlan plan;
              plan.sensorMask = m.SensorMask();
              m.periodic = sim::GeneratePeriodicLog(plan, 300);
          })
    {
        settings.devicePaths[1] = rig.server->DevicePath();
        settings.newSession = false;
        settings.newPeriodic = true;
        session = std::make_unique<CLinkSession>(settings, rig.prompt, [] { return std::make_unique<CPosixSerialPort>(); }, &known);
        session->Port().settleMs = 0;
    }
    void Download(ITransferHost& host)
    {
        outcome = RunNewConnectionDownload(*session, host, [&](std::unique_ptr<CSentrova>& r, const std::string&) {
            record = std::move(r);
            return true;
        });
    }
};

TEST(LinkSessions, TwoPortsDownloadAtTheSameTime)
{
    CKnownInstruments known;
    CPortUnderTest u("classU", known), d("classD", known);
    CMeeting meeting;
    CMeetingHost hostU(meeting), hostD(meeting);

    std::thread other([&] { d.Download(hostD); });
    u.Download(hostU);
    other.join();

    EXPECT_TRUE(hostU.met);
    EXPECT_TRUE(hostD.met);
    for (CPortUnderTest* p : {&u, &d}) {
        ASSERT_TRUE(p->outcome.documentCreated) << p->outcome.reason;
        EXPECT_FALSE(p->outcome.incomplete);
        EXPECT_EQ(p->record->Buffer(BufferId::Periodic).Count(), 300u);
        EXPECT_FALSE(p->session->Port().IsOpen());
    }
    EXPECT_EQ(u.record->general.serialNumber, 1234567u);
    EXPECT_EQ(d.record->general.serialNumber, 909090u);
    // The list of instruments open in documents is the program's, not a port's.
    EXPECT_TRUE(known.Contains(1234567));
    EXPECT_TRUE(known.Contains(909090));
    EXPECT_TRUE(u.session->AutoDetect().IsKnownInstrument(909090));
}

TEST(LinkSessions, OneOperationAtATimePerPort)
{
    CRig rig("classD");
    CSentrova record;
    bool inner = true;
    const FrameResult outer = rig.session->Run([&] {
        EXPECT_TRUE(rig.app->IsOpen());
        EXPECT_TRUE(rig.session->Busy());
        inner = false;
        EXPECT_EQ(rig.session->Run([&] { inner = true; }), FrameResult::Busy);
    });
    EXPECT_EQ(outer, FrameResult::Ran);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(rig.session->Busy());
    EXPECT_FALSE(rig.app->IsOpen());

    // A port that does not open: nothing runs, the message is shown once.
    rig.settings.devicePaths[1] = "/nonexistent/vidi-port";
    bool ran = false, opened = true;
    EXPECT_EQ(rig.session->Run([&] { ran = true; }, [&](bool o) { opened = o; }), FrameResult::PortFailed);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(opened);
    EXPECT_EQ(rig.prompt.shown.size(), 1u);
}

} // namespace
