// The vidi tool's progress host: the transfer's worker reports progress and log lines
// while RunModal waits on the calling thread (run under ThreadSanitizer, see README).
#include "scripted_port.h"

#include "cli/link_cli.h"
#include "vidi/port_manager.h"

#include <gtest/gtest.h>

using namespace vidi;
using vidi::test::CScriptedPort;

namespace {

// A transfer that only reports: progress steps and log lines, as a failing exchange does.
class CReporting : public CThreadDlg {
public:
    explicit CReporting(CPortManager& app) : CThreadDlg(app, 0, "", "Reading Periodic Data") {}

protected:
    void DoTransfer() override
    {
        SetProgressRange(20);
        for (int i = 0; i < 20; ++i) {
            StepProgress();
            if (i % 5 == 4) LogMessage("Query Error: Resending last command");
        }
        CloseWhenDone();
    }
};

} // namespace

TEST(CliHost, WorkerReportsWhileTheHostWaits)
{
    auto state = std::make_shared<CScriptedPort::CState>();
    CLinkSettings settings;
    settings.devicePaths[1] = "/dev/ttyS0";
    CSilentPrompt prompt;
    CPortManager app(settings, prompt, [state] { return std::make_unique<CScriptedPort>(state); });
    app.settleMs = 0;
    ASSERT_TRUE(app.EnsurePortOpen());

    cli::CCliHost host(true); // draws the progress line as on a terminal
    testing::internal::CaptureStderr();
    for (int run = 0; run < 3; ++run) {
        CSentrova record;
        CReporting transfer(app);
        transfer.RunTransfer(record, host);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Reading Periodic Data"), std::string::npos) << err;
    EXPECT_NE(err.find("100%"), std::string::npos) << err;
    EXPECT_NE(err.find("\n  Query Error: Resending last command\n"), std::string::npos) << err;
}
