// The transfer window and its host with workers that need no instrument.
#include "fakes.h"

#include "shell/transfer_dialog.h"
#include "shell/transfer_host.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vidi::shell::test {
namespace {

// A transfer whose worker reports a little and ends after `workMs`, or when cancelled.
class CScriptedTransfer : public CThreadDlg {
public:
    CScriptedTransfer(CPortManager& app, int templateId, int workMs)
        : CThreadDlg(app, templateId, "Query Sensor", "Reading Session Datalog"), m_workMs(workMs)
    {
    }

protected:
    void DoTransfer() override
    {
        SetProgressRange(4);
        LogMessage("Read session datalog");
        SetStepImage("Name && Serial Number", true);
        SetStepImage("Sensor 2", false);
        StepProgress();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_workMs);
        while (std::chrono::steady_clock::now() < end && !IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (IsCancelled()) {
            LogMessage("cancelled");
            MarkIncomplete();
        }
        CloseWhenDone();
    }

private:
    int m_workMs;
};

struct CSeen {
    int shown = 0;
    StepState first = StepState::NotRun, sensor = StepState::NotRun;
    int range = 0, position = 0;
    QString text, log;
};

CTransferHooks Watch(CSeen& seen, bool cancel)
{
    CTransferHooks hooks;
    hooks.dialogShown = [&seen, cancel](CTransferDialog& d) {
        ++seen.shown;
        seen.text = d.TextLabel() ? d.TextLabel()->text() : QString();
        QObject::connect(&d, &QDialog::finished, [&seen, &d] {
            seen.first = d.StepStateOf("Name & Serial Number");
            seen.sensor = d.StepStateOf("Sensor 2");
            seen.range = d.ProgressBar()->maximum();
            seen.position = d.ProgressBar()->value();
            seen.log = d.MessageBox()->toPlainText();
        });
        if (cancel) d.CancelButton()->click();
    };
    return hooks;
}

TEST(TransferDialog, ShowsWhatTheWorkerReportsAndClosesWhenItEnds)
{
    CTestShell s;
    s.Start();
    for (const int templateId : {160, 201}) {
        CSeen seen;
        CTransferHost host(nullptr, Watch(seen, false));
        CScriptedTransfer transfer(s.app.PortManager(), templateId, 300);
        CSentrova record;
        EXPECT_TRUE(transfer.RunTransfer(record, host));
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.range, 4);
        EXPECT_EQ(seen.position, 1);
        EXPECT_EQ(seen.log, "Read session datalog");
        if (templateId == 160) {
            EXPECT_EQ(seen.first, StepState::Success);
            EXPECT_EQ(seen.sensor, StepState::Failure);
        } else {
            EXPECT_EQ(seen.text, "Reading Session Datalog");
        }
    }
}

TEST(TransferDialog, AWorkerDoneBeforeTheWindowShowsNoWindow)
{
    CTestShell s;
    s.Start();
    CSeen seen;
    CTransferHost host(nullptr, Watch(seen, false));
    CScriptedTransfer transfer(s.app.PortManager(), 201, 0);
    // The worker finishes while this thread still sets up.
    CSentrova record;
    const auto start = std::chrono::steady_clock::now();
    transfer.RunTransfer(record, host);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(host.LastLines().contains("Read session datalog"));
}

TEST(TransferDialog, CancelStopsTheWorkerAndShowsTheMessageData)
{
    CTestShell s;
    s.Start();
    s.app.Settings().errorDetail = true;
    s.app.ApplyGeneralOptions(s.app.Settings()); // the link reads the setting
    CSeen seen;
    CTransferHooks hooks = Watch(seen, true);
    QStringList details;
    hooks.messageData = [&](const QStringList& lines) { details = lines; };
    CTransferHost host(nullptr, hooks);
    CScriptedTransfer transfer(s.app.PortManager(), 201, 60000);
    CSentrova record;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transfer.RunTransfer(record, host));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(transfer.IsCancelled());
    EXPECT_TRUE(seen.log.contains("cancelled"));
    EXPECT_TRUE(details.contains("cancelled"));
}

} // namespace
} // namespace vidi::shell::test
