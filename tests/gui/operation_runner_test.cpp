/*
 * Checks how COperationRunner turns a transfer's outcome into a status, and how it handles a port
 * that will not open and a second operation started inside the first. The transfers go to a fake
 * runner that returns a preset outcome and records each call, so its count shows which requests
 * got through. The port has to be closed again after each run.
 */
#include "fakes.h"

#include "shell/operation_runner.h"
#include "vidi/report_dlg.h"

#include <gtest/gtest.h>

namespace vidi::shell::test {
namespace {

TEST(OperationRunner, TellsSuccessFailureCancelPortAndBusyApart)
{
    CTestShell s;
    s.Start();
    COperationRunner& runner = s.app.Operations();
    CSentrova record;
    CReportDlg transfer(s.app.PortManager());

    // The second flag wins over the third, so {false, true, true} is Cancelled. With the first two
    // false the result is Failed, whatever the third says.
    const struct {
        CTransferOutcome outcome;
        OperationStatus expected;
    } cases[] = {
        {{true, false, false}, OperationStatus::Succeeded},
        {{false, true, false}, OperationStatus::Cancelled},
        {{false, true, true}, OperationStatus::Cancelled},
        {{false, false, true}, OperationStatus::Failed},
        {{false, false, false}, OperationStatus::Failed},
    };
    for (const auto& c : cases) {
        s.runner.outcome = c.outcome;
        EXPECT_EQ(runner.RunTransfer(transfer, record, nullptr), c.expected);
        EXPECT_FALSE(s.PortOpen());
        EXPECT_FALSE(s.app.OperationRunning());
    }
    EXPECT_EQ(s.runner.transfers.size(), std::size(cases));
    EXPECT_EQ(s.runner.transfers.back(), &transfer);

    // No port: nothing is sent, the port message is shown once.
    s.WorkingPort(0);
    s.messages.shown.clear();
    EXPECT_EQ(runner.RunTransfer(transfer, record, nullptr), OperationStatus::PortFailed);
    EXPECT_EQ(s.runner.transfers.size(), std::size(cases));
    EXPECT_EQ(s.messages.shown.size(), 1u);

    // While one operation runs, a second one is refused; the first has the port open.
    s.WorkingPort(1);
    // Becomes true only if the port had opened and was closed again before the last callback ran.
    bool closedAfter = false;
    const bool ran = runner.Run(
        nullptr,
        [&](COperation&) {
            EXPECT_TRUE(s.PortOpen());
            EXPECT_EQ(runner.RunTransfer(transfer, record, nullptr), OperationStatus::Busy);
        },
        [&](bool opened) { closedAfter = opened && !s.PortOpen(); });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(closedAfter);
    EXPECT_EQ(s.runner.transfers.size(), std::size(cases));
}

} // namespace
} // namespace vidi::shell::test
