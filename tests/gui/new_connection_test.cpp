// File, New, the Update commands and the transfer windows against the simulated
// instrument on a pseudo-terminal.
#include "sim_shell.h"

#include "data/format.h"
#include "document/document_image.h"
#include "pages/grid_page.h"
#include "shell/child_frame.h"
#include "shell/commands.h"
#include "shell/status_bar.h"
#include "shell/transfer_dialog.h"
#include "shell/vell_doc.h"
#include "vidi/adetect_thread.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace vidi::shell::test {
namespace {

// Tests that cancel or fail a download compare the whole message with this. Where the main window
// closes mid-download only the start is checked, because more text may follow.
constexpr const char* kPartial = "Data Download Incomplete\nDisplay Partial Data?";

// Values copied from a transfer window, because the hook gets the dialog only by reference during
// OnFileNew and the checks run after that returns.
struct CShownDialog {
    QString caption;
    QString text;
    int steps = 0;
};

TEST(FileNew, DownloadsTheInstrumentAndShowsGeneralInformation)
{
    CSimShell s;
    std::vector<CShownDialog> shown;
    // Starts at a value the check below rejects, like the 0 in progressMax, so the test fails if
    // the finished handler never runs.
    StepState firstStep = StepState::NotRun;
    int progressMax = 0;
    std::vector<CVellDoc*> opened;
    QObject::connect(s.app.get(), &CVellApp::documentOpened, [&](CVellDoc* d) { opened.push_back(d); });
    s.app->transferHooks.messageData = [](const QStringList&) { ADD_FAILURE() << "no message data for a complete download"; };
    // The indicators are read while the window is up, just before it closes.
    s.app->transferHooks.dialogShown = [&](CTransferDialog& d) {
        shown.push_back({d.windowTitle(), d.TextLabel() ? d.TextLabel()->text() : QString(), d.StepCount()});
        // The dialog is also the context object, so the connection ends with it and the lambda
        // cannot run on a reference to a dialog that is gone.
        QObject::connect(&d, &QDialog::finished, [&d, &firstStep, &progressMax] {
            firstStep = d.StepStateOf("Name & Serial Number");
            progressMax = d.ProgressBar()->maximum();
        });
    };

    CVellDoc* doc = s.app->OnFileNew();
    ASSERT_NE(doc, nullptr) << (s.messages.shown.empty() ? "" : s.messages.shown[0]);
    EXPECT_EQ(doc->Record()->general.serialNumber, s.Serial());
    // The serial number is padded to eight digits: 1234 would give "p00001234".
    EXPECT_EQ(doc->Title().toStdString(), Format("p%08d", int(s.Serial())));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(opened, std::vector<CVellDoc*>{doc});
    EXPECT_TRUE(s.messages.shown.empty());
    EXPECT_FALSE(s.app->PortManager().IsOpen());
    // An instrument with an open document counts as known, which keeps auto-detection from
    // downloading it again.
    EXPECT_TRUE(s.app->LinkSession().AutoDetect().IsKnownInstrument(s.Serial()));

    CChildFrame* child = s.Frame().ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->CurrentPage(), cmd::kPageGeneral);
    ASSERT_NE(child->Page(), nullptr);
    auto* page = dynamic_cast<pages::CGridPage*>(child->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid().Value(3, 5), doc->Record()->general.name); // the General Information page

    // No log setting is turned on in this test, so the general query is the only transfer window.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Query Sensor");
    EXPECT_EQ(shown[0].steps, 21);
    EXPECT_EQ(firstStep, StepState::Success);
    // The range follows the installed sensors (7 per sensor + 8).
    EXPECT_EQ(progressMax, 7 * doc->Record()->general.installedCount + 8);

    // Closing the document takes the instrument off the known list.
    s.Frame().CloseAllDocuments();
    // No event loop is running here, so objects handed to deleteLater would still exist. Sending
    // their DeferredDelete events destroys them before the known list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(s.app->LinkSession().AutoDetect().IsKnownInstrument(s.Serial()));
}

TEST(FileNew, DatalogsThenUpdatesThenSaveAndOpen)
{
    CSimShell s({"classU", {}, 120, 30});
    s.app->Settings().newSession = true;
    s.app->Settings().newPeriodic = true;
    std::vector<QString> texts;
    // A window without a text label is listed by its title, so one list holds the order of both
    // kinds of window.
    s.app->transferHooks.dialogShown = [&](CTransferDialog& d) { texts.push_back(d.TextLabel() ? d.TextLabel()->text() : d.windowTitle()); };
    CVellDoc* doc = s.app->OnFileNew();
    ASSERT_NE(doc, nullptr);
    // The session log is read before the periodic one, whichever setting was turned on first.
    // Comparing the whole list also catches a window that opens twice.
    EXPECT_EQ(texts, (std::vector<QString>{"Query Sensor", "Reading Session Datalog", "Reading Periodic Datalog"}));
    const size_t periodic = doc->Record()->pdl.Items().size();
    EXPECT_GT(periodic, 0u);
    EXPECT_GT(int(doc->Record()->Sessions().size()), 0);

    // Update Periodic and Session read the logs again and show their pages.
    CChildFrame* child = s.Frame().ActiveChild();
    ASSERT_NE(child, nullptr);
    texts.clear();
    child->OnUpdatePeriodic();
    EXPECT_EQ(child->CurrentPage(), cmd::kPagePeriodic);
    // Reading again has to replace the log: if the entries were appended, the count would double.
    EXPECT_EQ(doc->Record()->pdl.Items().size(), periodic);
    child->OnUpdateSession();
    EXPECT_EQ(child->CurrentPage(), cmd::kPageSession);
    child->OnUpdateGeneral();
    EXPECT_EQ(child->CurrentPage(), cmd::kPageGeneral);
    EXPECT_EQ(texts, (std::vector<QString>{"Reading Periodic Datalog", "Reading Session Datalog", "Query Sensor"}));
    EXPECT_EQ(doc->Title().toStdString(), Format("p%08d", int(s.Serial())));
    EXPECT_TRUE(s.messages.shown.empty());
    EXPECT_FALSE(s.app->PortManager().IsOpen());

    // Save and Open give the same record.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.qvd");
    // Stands in for the file dialog, so DoSave gets its path without a user.
    s.app->saveFileNamePrompt = [&](const QString&) { return path; };
    ASSERT_TRUE(s.app->DoSave(*doc, true));
    EXPECT_FALSE(doc->IsModified());
    // The image is built before the documents are closed, as the record is reached through the
    // document. Comparing images checks all that goes into the image at once instead of a few
    // chosen fields.
    const std::vector<uint8_t> saved = BuildDocumentImage(*doc->Record());
    s.Frame().CloseAllDocuments();
    CVellDoc* reopened = s.app->OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(BuildDocumentImage(*reopened->Record()), saved);
    EXPECT_TRUE(s.app->LinkSession().AutoDetect().IsKnownInstrument(s.Serial()));
}

TEST(FileNew, CancelKeepsTheWindowUntilTheWorkerEndsAndOffersThePartialData)
{
    CSimShell s({"classU", {}, 3000, -1});
    s.app->Settings().newPeriodic = true;
    bool visibleAfterCancel = false, cancelDisabled = false;
    s.app->transferHooks.dialogShown = [&](CTransferDialog& d) {
        // The general query opens a window first. Cancelling that one would end the download
        // before the log is reached, so only the periodic window gets the timer.
        if (!d.TextLabel() || d.TextLabel()->text() != "Reading Periodic Datalog") return;
        // The timer fires inside OnFileNew, while the window is up. After 150 ms the 3000 entries
        // are still being read, and with &d as context the call is dropped if the dialog goes
        // first.
        QTimer::singleShot(150, &d, [&] {
            d.CancelButton()->click();
            // Escape and the close box only cancel too.
            QTest::keyClick(&d, Qt::Key_Escape);
            d.close();
            // Both flags are read here because the dialog may be gone once OnFileNew returns. They
            // start as false, so a timer that never fires fails the test.
            visibleAfterCancel = d.isVisible();
            cancelDisabled = !d.CancelButton()->isEnabled();
        });
    };
    // Ok keeps the partial data; Cancel would drop it and leave no document.
    s.messages.answers = {MsgAnswer::Ok};
    CVellDoc* doc = s.app->OnFileNew();
    EXPECT_TRUE(visibleAfterCancel);
    EXPECT_TRUE(cancelDisabled);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{kPartial});
    EXPECT_TRUE(doc->Title().endsWith(" DATA DOWNLOAD INCOMPLETE"));
    // Fewer entries than the simulated 3000 show that the cancel really cut the reading short.
    EXPECT_LT(doc->Record()->pdl.Items().size(), 3000u);
    EXPECT_FALSE(s.app->PortManager().IsOpen());
}

TEST(FileNew, UnknownClassShowsTheBufferAndNoDocument)
{
    CSimShell s({"unknown", {}, -1, -1});
    // The session log is asked for, yet the download ends at the unknown class, before any log is
    // read or document made.
    s.app->Settings().newSession = true;
    EXPECT_EQ(s.app->OnFileNew(), nullptr);
    ASSERT_EQ(s.buffersShown.size(), 1u);
    EXPECT_EQ(s.buffersShown[0].at(0), 0x66); // the reply class byte
    EXPECT_EQ(s.Documents(), 0u);
    EXPECT_TRUE(s.messages.shown.empty());
}

// A failed model step ends the download with an error, while a failed battery step leaves data
// worth offering, so the user is asked and the answer decides whether a document appears.
TEST(FileNew, PartialDataAndFailedDownloads)
{
    struct Case {
        const char* name;
        std::vector<std::string> faults; // two refused replies in a row fail a step
        std::deque<MsgAnswer> answers;
        std::vector<std::string> messages;
        bool document;
        bool messageData; // the message data window ("error detail" is on)
    } cases[] = {
        {"battery fails, kept", {"nak:4", "nak:5"}, {MsgAnswer::Ok}, {kPartial}, true, false},
        {"battery fails, dropped", {"nak:4", "nak:5"}, {MsgAnswer::Cancel}, {kPartial}, false, false},
        {"model fails", {"nak:2", "nak:3"}, {}, {"Unable To Read Instrument Data"}, false, true},
    };
    // The faults are given when the simulator is built, so each case needs its own shell; this
    // also keeps messages and documents from carrying over.
    for (const Case& c : cases) {
        CSimShell s({"classU", c.faults, -1, -1});
        // On for every case, so a false messageData means the partial-data path does not open that
        // window even when details are wanted.
        s.app->Settings().errorDetail = true;
        bool details = false;
        s.app->transferHooks.messageData = [&](const QStringList&) { details = true; };
        s.messages.answers = c.answers;
        CVellDoc* doc = s.app->OnFileNew();
        EXPECT_EQ(s.messages.shown, c.messages) << c.name;
        EXPECT_EQ(details, c.messageData) << c.name;
        EXPECT_EQ(s.Documents(), c.document ? 1u : 0u) << c.name;
        if (c.document) {
            ASSERT_NE(doc, nullptr) << c.name;
            EXPECT_EQ(doc->Title().toStdString(), Format("p%08d DATA DOWNLOAD INCOMPLETE", int(s.Serial()))) << c.name;
        }
        EXPECT_FALSE(s.app->PortManager().IsOpen()) << c.name;
    }
}

TEST(FileNew, APortThatWillNotOpenEndsIt)
{
    CTestShell s;
    s.Start();
    // With 0 no port can be opened, so OnFileNew stops at the port message and never reaches a
    // transfer.
    s.WorkingPort(0);
    EXPECT_EQ(s.app.OnFileNew(), nullptr);
    // Error code 2 is ENOENT, the same failure that the system text in the second line describes.
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{"Unable to open COM Port 1. Error code: 2\n/nonexistent/vidi-com1: No such file or directory"});
    EXPECT_TRUE(s.app.MainFrame()->Children().isEmpty());
}

TEST(AutoDetect, AFoundInstrumentIsDownloadedAndClosingWhilePollingEndsCleanly)
{
    CSimShell s;
    s.app->Settings().autoDetect = true;
    // A short pause lets several polls fit into the waits below: 800 ms has room for about four
    // pauses, 600 ms for three.
    s.app->LinkSession().AutoDetect().pollPauseMs = 200;
    // While a dialog is open the found instrument waits.
    auto* options = new QDialog(&s.Frame());
    options->setModal(true);
    options->show();
    s.app->SetAutoDetect(true);
    ASSERT_TRUE(s.app->AutoDetectRunning());
    // Long enough for the instrument to be found, so a count of 0 shows that the open dialog holds
    // the download back.
    QTest::qWait(800);
    EXPECT_EQ(s.Documents(), 0u);
    delete options;
    // The 10000 ms is a limit and not a delay: the wait ends as soon as the document is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Documents() == 1; }, 10000));
    // Polling resumes after the download; the known instrument is not read again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.app->AutoDetectRunning() && s.Frame().StatusBar()->Indicator()->State() != 0; }, 5000));
    QTest::qWait(600);
    EXPECT_EQ(s.Documents(), 1u);

    // Closing while polling: the unsaved document is offered, the poller stops.
    s.Frame().close();
    EXPECT_FALSE(s.Frame().isVisible());
    EXPECT_FALSE(s.app->AutoDetectRunning());
    EXPECT_FALSE(s.app->PortManager().IsOpen());
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0], Format("Save changes to p%08d?", int(s.Serial())));
    // Runs the events still pending after the close, so the indicator has time to go back to 0.
    QTest::qWait(50);
    EXPECT_EQ(s.Frame().StatusBar()->Indicator()->State(), 0);
}

TEST(MainFrame, ClosingWhileDownloadingEndsTheTransferAndKeepsTheDocument)
{
    // "Save changes?" answered No closes the window; Cancel keeps it, and the program
    // goes on as before.
    for (const MsgAnswer save : {MsgAnswer::No, MsgAnswer::Cancel}) {
        CSimShell s({"classU", {}, 3000, -1});
        s.app->Settings().newPeriodic = true;
        s.app->transferHooks.dialogShown = [&](CTransferDialog& d) {
            if (d.TextLabel() && d.TextLabel()->text() == "Reading Periodic Datalog")
                QTimer::singleShot(100, &s.Frame(), [&] { s.Frame().close(); });
        };
        // Answers are used in order: Ok keeps the partial data, then the value under test answers
        // the save question.
        s.messages.answers = {MsgAnswer::Ok, save};
        // The window must be visible beforehand, or the check that No hides it would pass without
        // any close.
        s.Frame().show();
        CVellDoc* doc = s.app->OnFileNew();
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->Title().endsWith(" DATA DOWNLOAD INCOMPLETE"));
        // Copied now, because with No the document goes away with the window before the title is
        // compared.
        const std::string title = doc->Title().toStdString();
        // The window closes once the operation is over, offering the document first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.messages.shown.size() == 2; }, 10000));
        // On a busy machine the window may close before the first frame of the log came in;
        // the question then also says that the log could not be read.
        EXPECT_TRUE(s.messages.shown[0].starts_with(kPartial)) << s.messages.shown[0];
        EXPECT_EQ(s.messages.shown[1], "Save changes to " + title + "?");
        // The question is recorded while the close is still in progress; the pause lets it finish
        // before the window state is read.
        QTest::qWait(50);
        EXPECT_EQ(s.Frame().isVisible(), save == MsgAnswer::Cancel);
        EXPECT_EQ(s.app->CloseRequested(), save == MsgAnswer::No);
        EXPECT_FALSE(s.app->PortManager().IsOpen());
        if (save == MsgAnswer::Cancel) {
            // The hook would close the window again during the next download, so it is removed.
            // Without the periodic log the download that follows is also short.
            s.app->transferHooks.dialogShown = nullptr;
            s.app->Settings().newPeriodic = false;
            s.Frame().CloseAllDocuments();
            EXPECT_NE(s.app->OnFileNew(), nullptr);
        }
    }
}

} // namespace
} // namespace vidi::shell::test
