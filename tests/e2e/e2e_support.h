// A simulated instrument on a pseudo-terminal plus the program's link session on it.
#pragma once

#include "sim/profile.h"
#include "sim/sim_server.h"
#include "vidi/link_session.h"
#include "vidi/posix_serial_port.h"
#include "vidi/thread_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vidi::test {

// Answers at once, so no transfer waits for a user. Errors, warnings, messages and questions share
// one list in the order they came, and the prefix tells them apart; a plain message has none.
class CTestPrompt : public IUserPrompt {
public:
    void ShowError(const std::string& t) override { shown.push_back("error: " + t); }
    void ShowWarning(const std::string& t) override { shown.push_back("warning: " + t); }
    void ShowMessage(const std::string& t) override { shown.push_back(t); }
    bool AskOkCancel(const std::string& t) override
    {
        shown.push_back("ask: " + t);
        return answerOk;
    }
    void ShowBuffer(const std::vector<uint8_t>& b) override { buffers.push_back(b); }
    // Does nothing, so a test run stores no port choice.
    void SavePort(int) override {}
    std::vector<std::string> shown;
    std::vector<std::vector<uint8_t>> buffers;
    bool answerOk = true;
};

// Keeps what a transfer reports while it runs; callbacks not overridden here keep the behaviour of
// CWaitingHost.
class CLogHost : public CWaitingHost {
public:
    void LogLine(const std::string& text) override { lines.push_back(text); }
    void Retrying(int attempt, int attempts, int status, int msLeft) override
    {
        retries.push_back({attempt, attempts, status, msLeft});
    }
    void Answered() override { ++answers; }
    // May follow its use in Retrying, since member function bodies see the whole class, but must
    // stay above the retries member.
    struct CRetry {
        int attempt, attempts, status, msLeft;
    };
    std::vector<std::string> lines;
    std::vector<CRetry> retries;
    int answers = 0;
};

// Uses EXPECT because ASSERT needs a function returning void. If loading fails the test is marked
// failed, but it carries on with whatever p holds.
inline sim::CProfile Profile(const std::string& name)
{
    sim::CProfile p;
    std::string error;
    EXPECT_TRUE(sim::LoadProfile(std::string(VIDI_PROFILE_DIR) + "/" + name + ".json", p, error)) << error;
    return p;
}

// Members are destroyed in reverse order, so settings and prompt must stay declared above session,
// which is built from them.
struct CRig {
    std::unique_ptr<sim::CSimServer> server;
    // Tests change these after construction and rely on the session seeing the change.
    CLinkSettings settings;
    CTestPrompt prompt;
    std::unique_ptr<CLinkSession> session;
    // Not owned; it dangles once session is reset.
    CPortManager* app = nullptr; // the session's port

    explicit CRig(const std::string& profile, const std::vector<std::string>& faults = {},
                  const std::function<void(sim::CInstrumentModel&)>& change = {}, bool pace = false)
    {
        sim::CProfile p = Profile(profile);
        // An empty std::function tests false, and calling it would throw. The change runs before
        // the model is moved into the server.
        if (change) change(p.model);
        sim::CSimOptions options;
        options.pace = pace;
        for (const std::string& f : faults) {
            sim::CFault fault;
            EXPECT_TRUE(sim::ParseFault(f, fault)) << f;
            options.faults.Add(fault);
        }
        server = std::make_unique<sim::CSimServer>(std::move(p.model), options);
        std::string error;
        EXPECT_TRUE(server->Start(error)) << error;
        settings.devicePaths[1] = server->DevicePath();
        session = std::make_unique<CLinkSession>(settings, prompt, [] { return std::make_unique<CPosixSerialPort>(); });
        app = &session->Port();
        app->settleMs = 0;
    }
    ~CRig()
    {
        // The session goes first, so the simulated instrument does not vanish while the port is
        // still in use.
        session.reset();
        server->Stop();
    }

    // What the instrument received, as "CODE PAYLOAD" lines; the set-clock payload (the
    // time of day) is left out.
    std::vector<std::string> Received() const
    {
        std::vector<std::string> out;
        for (const sim::CReceived& r : server->Received()) out.push_back(r.code == 0x010A ? "010A" : r.Text());
        return out;
    }
};

// Runs one transfer in the session's frame, as the settings pages do.
inline bool RunInFrame(CRig& rig, CThreadDlg& dlg, CSentrova& record)
{
    // Goes through the session, so callers need not open the port first, unlike tests that call
    // the dialog's RunTransfer directly.
    CWaitingHost host;
    return rig.session->RunTransfer(dlg, record, host);
}

// "CODE 0s" for each sensor number.
inline std::vector<std::string> Each(const char* code, std::initializer_list<int> sensors)
{
    std::vector<std::string> out;
    // The fixed "0" gives two digits only for sensors 0 to 9: Each("0304", {1, 5}) yields "0304
    // 01" and "0304 05".
    for (int s : sensors) out.push_back(std::string(code) + " 0" + std::to_string(s));
    return out;
}

// Keeps the order of the parts; an empty part contributes nothing, which lets a test leave out a
// step.
inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace vidi::test
