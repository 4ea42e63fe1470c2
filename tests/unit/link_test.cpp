// The link over a scripted port: exchanges, stale input, the transfer base, the port
// manager, and the request bytes of the transfers pinned by hand-written fixtures.
#include "scripted_port.h"
#include "test_support.h"

#include "data/clock.h"
#include "sim/instrument_model.h"
#include "vidi/adetect_thread.h"
#include "vidi/alarm_set_dlg.h"
#include "vidi/command_catalogue.h"
#include "vidi/datalog_dlg.h"
#include "vidi/inst_op_dlg.h"
#include "vidi/option_bytes.h"
#include "vidi/port_manager.h"
#include "vidi/report_dlg.h"
#include "vidi/status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace vidi;
using vidi::test::Bytes;
using vidi::test::CScriptedPort;

namespace {

// A sealed reply frame of class 'U' from ID 7.
std::vector<uint8_t> Reply(uint16_t code, const std::vector<uint8_t>& data, uint8_t ack = 6)
{
    std::vector<uint8_t> r(data.size() + 7, 0);
    r[0] = 'U';
    r[1] = static_cast<uint8_t>(r.size());
    r[2] = 7;
    r[3] = static_cast<uint8_t>(code >> 8);
    r[4] = static_cast<uint8_t>(code);
    for (size_t i = 0; i < data.size(); ++i) r[5 + i] = data[i];
    r[r.size() - 2] = ack;
    r.back() = ComputeChecksum(r.data(), r.size() - 1);
    return r;
}

class CPrompt : public IUserPrompt {
public:
    void ShowError(const std::string& t) override { errors.push_back(t); }
    void ShowWarning(const std::string& t) override { warnings.push_back(t); }
    void ShowMessage(const std::string& t) override { messages.push_back(t); }
    bool AskOkCancel(const std::string& t) override
    {
        questions.push_back(t);
        return answerOk;
    }
    void ShowBuffer(const std::vector<uint8_t>& b) override { buffers.push_back(b); }
    void SavePort(int port) override { savedPorts.push_back(port); }
    std::vector<std::string> errors, warnings, messages, questions;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<int> savedPorts;
    bool answerOk = true;
};

// A host that records what the transfer showed.
class CRecordingHost : public CWaitingHost {
public:
    void ProgressPosition(int position, int range) override
    {
        lastPosition = position;
        lastRange = range;
    }
    void LogLine(const std::string& text) override { lines.push_back(text); }
    void StepImage(const std::string& label, bool ok) override { steps.emplace_back(label, ok); }
    int lastPosition = 0, lastRange = 0;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, bool>> steps;
};

// A transfer running a given body (for testing the base).
class CProbe : public CThreadDlg {
public:
    CProbe(CPortManager& app, std::function<void(CProbe&)> body) : CThreadDlg(app, 0, "", ""), m_body(std::move(body)) {}
    using CThreadDlg::MarkIncomplete;
    using CThreadDlg::Send;

protected:
    void DoTransfer() override
    {
        m_body(*this);
        CloseWhenDone();
    }

private:
    std::function<void(CProbe&)> m_body;
};

struct Fixture {
    std::shared_ptr<CScriptedPort::CState> state = std::make_shared<CScriptedPort::CState>();
    CLinkSettings settings;
    CPrompt prompt;
    CPortManager app{settings, prompt, [s = state] { return std::make_unique<CScriptedPort>(s); }};
    Fixture()
    {
        app.settleMs = 0;
        settings.devicePaths[1] = "/dev/ttyS0";
    }
    bool Open() { return app.EnsurePortOpen(); }
};

} // namespace

TEST(Exchange, RetriesOnceAndStepsProgressOncePerExchange)
{
    Fixture fx;
    ASSERT_TRUE(fx.Open());
    int calls = 0;
    fx.state->responder = [&](const std::vector<uint8_t>&) {
        ++calls;
        return calls == 1 ? Reply(cmd::kReadBattery, {1, 2, 3}, 21) : Reply(cmd::kReadBattery, {1, 2, 3}, 133);
    };
    CSentrova record;
    CRecordingHost host;
    int status = -1;
    CProbe probe(fx.app, [&](CProbe& p) {
        p.PrepareRequest(cmd::kReadBattery, 3);
        status = p.Exchange();
    });
    probe.RunTransfer(record, host);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(status, kEepromError); // the second attempt's status
    EXPECT_EQ(probe.ProgressPosition(), 1);
}

TEST(Exchange, CancelledExchangeTouchesNothing)
{
    Fixture fx;
    ASSERT_TRUE(fx.Open());
    CSentrova record;
    CRecordingHost host;
    int status = -1;
    CProbe probe(fx.app, [&](CProbe& p) {
        p.RequestCancel();
        p.PrepareRequest(cmd::kIdentify, 12);
        status = p.Exchange();
    });
    record.lastTransferTime = COleDateTime::FromParts(2001, 1, 1, 0, 0, 0);
    EXPECT_FALSE(probe.RunTransfer(record, host));
    EXPECT_EQ(status, kWriteFileError);
    EXPECT_EQ(probe.ProgressPosition(), 0);
    EXPECT_TRUE(fx.state->written.empty());
    EXPECT_EQ(record.lastTransferTime, COleDateTime::FromParts(2001, 1, 1, 0, 0, 0)); // cancel keeps the stamp
}

TEST(Exchange, AnUncheckedReplyIsTakenOnlyForTheIdentifyCommand)
{
    Fixture fx;
    ASSERT_TRUE(fx.Open());
    fx.state->responder = [](const std::vector<uint8_t>& req) {
        std::vector<uint8_t> r = Reply(static_cast<uint16_t>(req[3] << 8 | req[4]), std::vector<uint8_t>(req[3] == 0x01 && req[4] == 0x11 ? 12 : 3, 0));
        r[0] = 'f';
        return r;
    };
    CSentrova record;
    CRecordingHost host;
    int identify = -1, battery = -1;
    CProbe probe(fx.app, [&](CProbe& p) {
        p.PrepareRequest(cmd::kIdentify, 12);
        identify = p.Exchange();
        p.PrepareRequest(cmd::kReadBattery, 3);
        battery = p.Exchange();
    });
    probe.RunTransfer(record, host);
    EXPECT_EQ(identify, kOk); // an instrument of a class the program does not know
    EXPECT_EQ(battery, kReadFileError);
    EXPECT_EQ(fx.state->written.size(), 3u); // the battery request was sent again
}

TEST(Exchange, ALinkWithoutProgressIsGivenUp)
{
    Fixture fx;
    fx.settings.stallLimitMs = 300;
    ASSERT_TRUE(fx.Open());
    fx.state->responder = [](const std::vector<uint8_t>&) { return Reply(cmd::kReadBattery, {1, 2, 3}, 21); }; // refused
    CSentrova record;
    CRecordingHost host;
    std::vector<int> status;
    CProbe probe(fx.app, [&](CProbe& p) {
        p.PrepareRequest(cmd::kReadBattery, 3);
        status.push_back(p.Exchange());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        status.push_back(p.Exchange());
    });
    probe.RunTransfer(record, host);
    EXPECT_EQ(status, (std::vector<int>{kErrNack, kReadTimeout}));
    EXPECT_EQ(fx.state->written.size(), 2u); // nothing written once given up
    EXPECT_TRUE(probe.IsStalled());
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].rfind("No answer from the instrument for", 0), 0u) << host.lines[0];

    // Auto-detection polls a silent port by design: no limit there.
    CProbe poll(fx.app, [&](CProbe& p) {
        p.PrepareRequest(cmd::kReadBattery, 3);
        status.push_back(p.Exchange());
    });
    ASSERT_TRUE(poll.StartWorker());
    poll.JoinWorker();
    EXPECT_EQ(fx.state->written.size(), 4u);
}

TEST(Exchange, WriteOutcomes)
{
    struct Case {
        CIoResult write;
        int status;
    } cases[] = {
        {{false, 0, 5}, kWriteFileError},
        {{true, 0, 0}, kWriteTimeout},
        {{true, 3, 0}, kPartialWrite},
    };
    for (const Case& c : cases) {
        Fixture fx;
        ASSERT_TRUE(fx.Open());
        fx.state->writeResults = {c.write, c.write};
        CSentrova record;
        CRecordingHost host;
        int status = -1;
        CProbe probe(fx.app, [&](CProbe& p) {
            p.PrepareRequest(cmd::kIdentify, 12);
            status = p.Exchange();
        });
        probe.RunTransfer(record, host);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fx.state->written.size(), 2u); // a failed write goes straight to the second attempt
    }
}

TEST(Exchange, StaleInputIsNeverTakenForAReply)
{
    Fixture fx;
    ASSERT_TRUE(fx.Open());
    // A late reply of an earlier request waits in the queue; the next request purges it.
    const auto stale = Reply(cmd::kReadBattery, {9, 9, 9});
    fx.state->input.assign(stale.begin(), stale.end());
    int n = 0;
    fx.state->responder = [&](const std::vector<uint8_t>&) {
        // First answer: a reply to a different command of the same length (as a late
        // reply would look), then the right one.
        return ++n == 1 ? Reply(cmd::kReadBacklight, {0x0F, 0, 0}) : Reply(cmd::kReadBattery, {4, 37, 255});
    };
    CSentrova record;
    CRecordingHost host;
    int status = -1;
    CProbe probe(fx.app, [&](CProbe& p) {
        p.PrepareRequest(cmd::kReadBattery, 3);
        status = p.Exchange();
    });
    probe.RunTransfer(record, host);
    EXPECT_EQ(status, kOk);
    EXPECT_EQ(n, 2); // the mismatching echo was refused and the request resent
    EXPECT_EQ(probe.reply[5], 4);
}

// The simulator's instrument model behind the scripted port, answering in order. From reply
// frame `late` (counted over every frame sent, from 1) to the end of its answer, the frames
// are held back: the read times out, and they arrive in front of the answer to the next
// request, as frames sent after their request was given up do.
struct CLateFrames {
    sim::CInstrumentModel model;
    int late = 0;
    int sent = 0;
    std::vector<uint8_t> held;

    explicit CLateFrames(int lateReply) : late(lateReply)
    {
        for (int i = 0; i < 25; ++i) // kinds 4 and 6 alternate; the values count up
            model.periodic.push_back({static_cast<uint8_t>(i % 2 ? 6 : 4), 1, 0, static_cast<uint8_t>(i)});
    }
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& request)
    {
        std::vector<uint8_t> out;
        out.swap(held);
        const uint16_t code = static_cast<uint16_t>(request[3] << 8 | request[4]);
        bool holding = false;
        for (const sim::CReplyData& r : model.Answer(code, request.data() + 5, static_cast<int>(request.size()) - 6)) {
            const auto frame = Reply(r.code, r.data, r.ack);
            holding = holding || ++sent == late;
            (holding ? held : out).insert((holding ? held : out).end(), frame.begin(), frame.end());
        }
        return out;
    }
};

TEST(Datalog, AFrameThatComesAfterItsRequestWasGivenUpIsNeverTakenForALaterOne)
{
    // Replies of the periodic download: mode 1 (1), start: header (2), record 0 (3),
    // closing (4); first chunk of ten: header (5), records 1..10 (6..15), closing (16);
    // the last chunk of four: header (29), records 21..24 (30..33), closing (34). Late: the
    // start's header, its record, a middle record, a chunk's closing frame, the last record.
    for (const int late : {2, 3, 10, 16, 33}) {
        Fixture fx;
        ASSERT_TRUE(fx.Open());
        CLateFrames instrument(late);
        fx.state->responder = [&](const std::vector<uint8_t>& request) { return instrument.Answer(request); };
        CSentrova record;
        CRecordingHost host;
        CPeriodicDlg dlg(fx.app);
        EXPECT_TRUE(dlg.RunTransfer(record, host)) << "late reply " << late;
        const auto& copies = record.Buffer(BufferId::Periodic).Items();
        ASSERT_EQ(copies.size(), 25u) << "late reply " << late;
        for (size_t i = 0; i < copies.size(); ++i)
            EXPECT_TRUE(std::equal(instrument.model.periodic[i].begin(), instrument.model.periodic[i].end(), copies[i].Data()))
                << "late reply " << late << ", record " << i;
    }
}

TEST(Exchange, AReplyFromAnotherIdIsABadReply)
{
    // Asked by ID 7 (or by broadcast, ID 0), the instrument answers with reply ID 8.
    const struct {
        int asked;
        uint16_t code;
        std::vector<uint8_t> payload;
        bool taken;
    } cases[] = {
        {7, cmd::kIdentify, {}, false},         // another instrument's reply, or a garbled one
        {0, cmd::kIdentify, {}, true},          // a broadcast is answered with the instrument's own ID
        {8, cmd::kIdentify, {}, true},          // the ID asked
        {7, cmd::kSetInstrumentId, {8}, true},  // the reply to an ID write may carry the new ID
        {7, cmd::kSetInstrumentId, {9}, false},
        {7, cmd::kReadBattery, {}, false},
    };
    for (const auto& c : cases) {
        Fixture fx;
        ASSERT_TRUE(fx.Open());
        fx.state->responder = [&](const std::vector<uint8_t>&) {
            const CCommand* command = FindCommand(c.code);
            auto r = Reply(c.code, std::vector<uint8_t>(size_t(command->replyLength), 1));
            r[2] = 8;
            r.back() = ComputeChecksum(r.data(), r.size() - 1);
            return r;
        };
        CSentrova record;
        record.instrumentId = c.asked;
        CRecordingHost host;
        int status = -1;
        CProbe probe(fx.app, [&](CProbe& p) {
            p.PrepareRequest(c.code, FindCommand(c.code)->replyLength, c.payload.data(), int(c.payload.size()));
            status = p.Exchange();
        });
        probe.RunTransfer(record, host);
        EXPECT_EQ(status == kOk, c.taken) << "asked " << c.asked << ", command " << c.code;
        EXPECT_EQ(fx.state->written.size(), c.taken ? 1u : 2u); // a bad reply is asked for again
    }
}

// The simulator's instrument model behind the scripted port, with one datalog request
// (counted from 1 over the log's requests) unanswered, or answered with a broken header.
struct CLostRequest {
    sim::CInstrumentModel model;
    int lost = 0;
    bool moveOn = false; // the instrument took the request (only its header is lost)
    int requests = 0;

    CLostRequest(int lostRequest, bool movesOn, bool alike) : lost(lostRequest), moveOn(movesOn)
    {
        for (int i = 0; i < 25; ++i)
            model.periodic.push_back({static_cast<uint8_t>(alike ? 4 : i % 2 ? 6 : 4), 1, 0, static_cast<uint8_t>(alike ? 9 : i)});
    }
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& request)
    {
        const uint16_t code = static_cast<uint16_t>(request[3] << 8 | request[4]);
        const bool isLost = code == cmd::kReadPeriodic && ++requests == lost;
        if (isLost && !moveOn) return {};
        std::vector<uint8_t> out;
        bool header = true;
        for (const sim::CReplyData& r : model.Answer(code, request.data() + 5, static_cast<int>(request.size()) - 6)) {
            auto frame = Reply(r.code, r.data, r.ack);
            if (isLost && header) frame.back() ^= 0xFF; // the header arrives broken
            out.insert(out.end(), frame.begin(), frame.end());
            header = false;
        }
        return out;
    }
};

TEST(Datalog, ALostNextRequestIsResumedFromTheLastChunkNotFromTheStart)
{
    // Requests of the periodic download: start {2,1} (1), {0,10} (2), {0,10} (3), {0,4} (4),
    // {0,0} (5). Asked for its last chunk again, the instrument shows whether it moved on.
    const struct {
        int lost;
        bool movesOn, alike, restarts;
    } cases[] = {
        {2, false, false, false}, {2, true, false, false}, // ten after one: told by the count
        {4, false, false, false}, {4, true, false, false}, // the last chunk, four after ten
        {4, true, true, false},                            // ... even when every record is alike
        {3, true, false, false},  // ten after ten: new records show it moved on
        // Ten after ten, answered with the ten taken: it stayed, or the next ten are the same
        // records. No telling: the log is read again from its start (and is right).
        {3, false, false, true}, {3, true, true, true},
    };
    for (const auto& c : cases) {
        Fixture fx;
        ASSERT_TRUE(fx.Open());
        CLostRequest instrument(c.lost, c.movesOn, c.alike);
        fx.state->responder = [&](const std::vector<uint8_t>& request) { return instrument.Answer(request); };
        CSentrova record;
        CRecordingHost host;
        CPeriodicDlg dlg(fx.app);
        const std::string what = "request " + std::to_string(c.lost) + (c.movesOn ? " taken" : " unanswered") + (c.alike ? ", alike" : "");
        EXPECT_TRUE(dlg.RunTransfer(record, host)) << what;
        EXPECT_EQ(dlg.Restarted(), c.restarts) << what;
        const auto& copies = record.Buffer(BufferId::Periodic).Items();
        ASSERT_EQ(copies.size(), 25u) << what;
        for (size_t i = 0; i < copies.size(); ++i)
            EXPECT_TRUE(std::equal(instrument.model.periodic[i].begin(), instrument.model.periodic[i].end(), copies[i].Data())) << what;
    }
}

TEST(ThreadDlg, FailedFirstStepStillStampsTheRecord)
{
    Fixture fx;
    ASSERT_TRUE(fx.Open());
    CFixedClock clock(MakeLocalTime(2026, 12, 13, 9, 15, 0));
    CSentrova record;
    CRecordingHost host;
    CProbe probe(fx.app, [](CProbe& p) {
        p.PrepareRequest(cmd::kIdentify, 12);
        if (p.Exchange() != kOk) p.MarkIncomplete();
    });
    EXPECT_FALSE(probe.RunTransfer(record, host));
    EXPECT_EQ(record.lastTransferTime.Format("%Y-%m-%d %H:%M"), "2026-12-13 09:15");
}

TEST(ThreadDlg, CloseRequestIsNotLostWhenTheWorkerFinishesFirst)
{
    Fixture fx;
    ASSERT_TRUE(fx.Open());
    // A host that shows its window only after the worker has long finished.
    struct CLateHost : CWaitingHost {
        void RunModal(CThreadDlg& dlg) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sawClosing = dlg.IsClosing();
            CWaitingHost::RunModal(dlg);
        }
        bool sawClosing = false;
    } host;
    CSentrova record;
    CProbe probe(fx.app, [](CProbe&) {});
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(probe.RunTransfer(record, host));
    EXPECT_TRUE(host.sawClosing);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(ThreadDlg, ErrorDetailDialogOnlyWhenAskedFor)
{
    for (bool detail : {false, true}) {
        Fixture fx;
        fx.settings.errorDetail = detail;
        ASSERT_TRUE(fx.Open());
        struct CHost : CWaitingHost {
            void ShowMessageData(CThreadDlg&) override { ++shown; }
            int shown = 0;
        } host;
        CSentrova record;
        CProbe probe(fx.app, [](CProbe& p) { p.MarkIncomplete(); });
        probe.RunTransfer(record, host);
        EXPECT_EQ(host.shown, detail ? 1 : 0);
    }
}

TEST(PortManager, OpensReportsAndSearches)
{
    {
        // try all ports: COM 3 is the only port; the configured COM 1 ends as COM 3.
        Fixture fx;
        fx.settings.tryAllPorts = true;
        fx.settings.devicePaths.clear();
        fx.state->present = {"/dev/ttyS2"};
        EXPECT_TRUE(fx.app.EnsurePortOpen());
        EXPECT_EQ(fx.app.PortNumber(), 3);
        EXPECT_EQ(fx.prompt.savedPorts, std::vector<int>{3});
        EXPECT_EQ(fx.state->opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"}));
    }
    {
        Fixture fx;
        fx.settings.port = 2;
        fx.state->present = {};
        EXPECT_FALSE(fx.app.EnsurePortOpen());
        ASSERT_EQ(fx.prompt.errors.size(), 1u);
        EXPECT_EQ(fx.prompt.errors[0], "Unable to open COM Port 2. Error code: 2\n/dev/ttyS1: No such file or directory");
    }
    {
        Fixture fx;
        fx.settings.tryAllPorts = true;
        fx.state->present = {};
        EXPECT_FALSE(fx.app.EnsurePortOpen());
        EXPECT_EQ(fx.prompt.errors.at(0), "Unable to open a COM Port (Attempted COM 1 through COM 4). Error code: 2\n/dev/ttyS3: No such file or directory");
    }
    {
        Fixture fx;
        fx.state->failConfigure = true;
        EXPECT_FALSE(fx.app.EnsurePortOpen());
        EXPECT_FALSE(fx.app.IsOpen());
        EXPECT_EQ(fx.prompt.errors.at(0), "Unable to open COM Port 1. Error code: 25\n/dev/ttyS0: Inappropriate ioctl for device");
    }
    {
        // A port chosen in the options is tried at once; a failing one is not kept.
        Fixture fx;
        fx.settings.devicePaths[2] = "/dev/ttyS0";
        EXPECT_TRUE(fx.app.ChangePort(2));
        EXPECT_EQ(fx.app.PortNumber(), 2);
        EXPECT_FALSE(fx.app.IsOpen());
        EXPECT_FALSE(fx.app.ChangePort(4));
        EXPECT_EQ(fx.app.PortNumber(), 2);
        EXPECT_EQ(fx.prompt.errors.at(0), "Unable to open COM Port 4. Error code: 2\n/dev/ttyS3: No such file or directory");
    }
    EXPECT_EQ(ValidPortNumber(7), 1);
    EXPECT_EQ(ValidPortNumber(4), 4);
    CLinkSettings s;
    EXPECT_EQ(s.DevicePath(3), "/dev/ttyS2");
}

TEST(Fixtures, SettingsWritePayloads)
{
    // Set clock for 13 December 2026, 04:05.
    uint8_t clock[4];
    SetClockPayload(MakeLocalTime(2026, 12, 13, 4, 5, 0), clock);
    EXPECT_EQ(std::vector<uint8_t>(clock, clock + 4), Bytes({0x6E, 0x1F, 0x04, 0x05}));

    // Alarm set points: 12.5 at resolution 5 is raw 25, at resolution 4 raw 12; an
    // enabled latching type-2 alarm of raw 50 is 02 C0 32.
    CSentrova r;
    CSensorData& s = r.sensors[0];
    s.resolution = 5;
    s.alarms[0] = {true, "", true, true, 25.0, "", 2};
    s.alarms[1] = {true, "", false, true, 12.5, "", 1};
    EXPECT_EQ(AlarmWriteBytes(r, 1), (std::array<uint8_t, 13>{1, 2, 0xC0, 0x32, 1, 0x40, 25, 0, 0, 0, 0, 0, 0}));
    s.resolution = 4;
    s.alarms[0] = {true, "", false, false, 12.5, "", 3};
    EXPECT_EQ(AlarmWriteBytes(r, 1)[3], 12);

    // Backlight codes.
    EXPECT_EQ(BacklightCode(COleDateTime::FromParts(1899, 12, 30, 0, 0, 30)), 130);
    EXPECT_EQ(BacklightCode(COleDateTime::FromParts(1899, 12, 30, 0, 5, 0)), 5);
    EXPECT_EQ(BacklightCode(COleDateTime(0.0, COleDateTime::null)), 99);

    // Option bytes: display (horn, vibrator, LEDs from the record), general, datalog.
    r.hornOn = true, r.vibratorOn = false, r.ledsOn = true;
    CDisplayFlags d;
    d.displayPeak = d.displayTWA = d.promptAlarmDisable = true;
    EXPECT_EQ(DisplayOptionBytes(r, d), (std::array<uint8_t, 2>{0x01, 0xA5}));
    CGeneralFlags g;
    g.operatingBeep = g.fullCalibration = true; // fresh air and autoconfigure off: their "not" bits set
    EXPECT_EQ(GeneralOptionBytes(g), (std::array<uint8_t, 2>{0x00, 0x27}));
    EXPECT_EQ(DatalogOptionBytes(true, false, true, 8), (std::array<uint8_t, 3>{0x00, 0x05, 0x08}));
}
