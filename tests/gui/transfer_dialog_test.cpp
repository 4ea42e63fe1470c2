// The transfer window and its host with workers that need no instrument.
#include "fakes.h"

#include "shell/transfer_dialog.h"
#include "shell/transfer_host.h"
#include "vidi/status.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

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
    // Runs on the worker thread while RunTransfer shows the window. One step out of a range of 4
    // leaves the progress bar at 1.
    void DoTransfer() override
    {
        SetProgressRange(4);
        LogMessage("Read session datalog");
        // Qt shows "&&" in a label as one ampersand, so Watch asks for the step as "Name & Serial
        // Number".
        SetStepImage("Name && Serial Number", true);
        SetStepImage("Sensor 2", false);
        StepProgress();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_workMs);
        // Looks at the cancel flag about every 5 ms, so a cancel ends the wait early however long
        // workMs is.
        while (std::chrono::steady_clock::now() < end && !IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (IsCancelled()) {
            LogMessage("cancelled");
            MarkIncomplete();
        }
        // Reached on both paths, so a cancelled transfer closes its window too.
        CloseWhenDone();
    }

private:
    int m_workMs;
};

// What the window showed, copied out so that the tests can compare it after RunTransfer has
// returned.
struct CSeen {
    int shown = 0;
    StepState first = StepState::NotRun, sensor = StepState::NotRun;
    int range = 0, position = 0;
    QString text, log;
};

// The hooks keep a reference to seen, so it has to outlive the host they are given to.
CTransferHooks Watch(CSeen& seen, bool cancel)
{
    CTransferHooks hooks;
    hooks.dialogShown = [&seen, cancel](CTransferDialog& d) {
        ++seen.shown;
        seen.text = d.TextLabel() ? d.TextLabel()->text() : QString();
        // Read when the dialog finishes: by then the worker's reports have arrived, and the dialog
        // still exists.
        QObject::connect(&d, &QDialog::finished, [&seen, &d] {
            seen.first = d.StepStateOf("Name & Serial Number");
            seen.sensor = d.StepStateOf("Sensor 2");
            seen.range = d.ProgressBar()->maximum();
            seen.position = d.ProgressBar()->value();
            seen.log = d.MessageBox()->toPlainText();
        });
        // Clicked last, after the finished handler is connected, so the closing it causes is
        // recorded.
        if (cancel) d.CancelButton()->click();
    };
    return hooks;
}

TEST(TransferDialog, ShowsWhatTheWorkerReportsAndClosesWhenItEnds)
{
    CTestShell s;
    s.Start();
    // The two templates show different things: 160 has a list of steps with their states, 201 a
    // line of text.
    for (const int templateId : {160, 201}) {
        CSeen seen;
        CTransferHost host(nullptr, Watch(seen, false));
        // 300 ms keeps the worker busy long enough for the window to come up; the next test uses 0
        // for the opposite case.
        CScriptedTransfer transfer(s.app.PortManager(), templateId, 300);
        CSentrova record;
        EXPECT_TRUE(transfer.RunTransfer(record, host));
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.range, 4);
        EXPECT_EQ(seen.position, 1);
        // Exactly one line: "cancelled" would follow it if the worker had seen a cancel.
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
    // The wait in DoTransfer is over at once with 0 ms, so the run must not hang on a worker that
    // has already ended, and its line must still reach the host.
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
    // The worker would run for a minute, so returning within 5 seconds can come only from the
    // cancel.
    CScriptedTransfer transfer(s.app.PortManager(), 201, 60000);
    CSentrova record;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transfer.RunTransfer(record, host));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(transfer.IsCancelled());
    EXPECT_TRUE(seen.log.contains("cancelled"));
    // The host passes the logged lines on to the messageData hook, with the worker's last line
    // among them.
    EXPECT_TRUE(details.contains("cancelled"));
}

// A transfer whose worker reports two retries as the link would, waits, then an answer.
class CRetryingTransfer : public CThreadDlg {
public:
    CRetryingTransfer(CPortManager& app, ITransferObserver& observer) : CThreadDlg(app, 201, "Query Sensor", "Writing"), m_host(observer) {}

protected:
    void DoTransfer() override
    {
        // Attempt 2 of 3, with 4000 ms left before giving up. The 2.5 s sleep lets the line count
        // from 4 s down to 3 s before the next report replaces it.
        m_host.Retrying(2, 3, kReadTimeout, 4000);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // Another status gives another wording: a read timeout reads as no answer, ERR_NACK as no
        // good reply.
        m_host.Retrying(3, 3, kErrNack, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        m_host.Answered();
        // Leaves time for about two 200 ms samples after the answer, so the test can see the line
        // hidden before the window closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        CloseWhenDone();
    }

private:
    ITransferObserver& m_host;
};

TEST(TransferDialog, SaysWhileTheLinkTriesAgainAndCountsDownToGivingUp)
{
    CTestShell s;
    s.Start();
    QStringList seen; // the retry line every 200 ms ("" while hidden)
    CTransferHooks hooks;
    hooks.dialogShown = [&seen](CTransferDialog& d) {
        // The timer is a child of the dialog and is deleted with it, so its handler does not run
        // on a dialog that is gone.
        auto* timer = new QTimer(&d);
        QObject::connect(timer, &QTimer::timeout, [&seen, &d] {
            const QString now = d.RetryLabel()->isVisible() ? d.RetryLabel()->text() : QString();
            // Records changes only: a line that stays the same for several samples appears once.
            if (seen.isEmpty() || seen.back() != now) seen << now;
        });
        timer->start(200);
    };
    CTransferHost host(nullptr, hooks);
    // The host is both the observer the worker reports to and the host that runs the transfer, as
    // the window belongs to it.
    CRetryingTransfer transfer(s.app.PortManager(), host);
    CSentrova record;
    transfer.RunTransfer(record, host);
    const QString dash = QString::fromUtf8("\u2014");
    // %1 is the number of seconds; arg(4) and arg(3) below give the two stages of the countdown.
    const QString first = "No answer from the instrument " + dash + " trying again (2 of 3); the transfer stops in %1 s without an answer";
    const std::string all = seen.join(" | ").toStdString();
    EXPECT_TRUE(seen.contains(first.arg(4))) << all;
    EXPECT_TRUE(seen.contains(first.arg(3))) << all; // counted down
    EXPECT_TRUE(seen.contains("No good reply from the instrument (ERR_NACK) " + dash +
                              " trying again (3 of 3); the transfer stops in 1 s without an answer"))
        << all;
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.back(), QString()) << all; // the answer took the line away
}

} // namespace
} // namespace vidi::shell::test
