// Ending without questions: a quit signal keeps every unsaved document in the recovery
// folder and ends at once; the next start offers them again; a logout through the session
// manager asks as closing does, or keeps them when it allows no questions.
#include "fakes.h"

#include "data/format.h"
#include "document/document_file.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/recovery.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace vidi::shell::test {
namespace {

// A document of a sample instrument, unsaved.
CVellDoc* AddUnsaved(CVellApp& app, int periodic, int session)
{
    auto record = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*record, periodic, session);
    auto doc = std::make_unique<CVellDoc>(std::move(record));
    doc->SetDownloadTitle();
    doc->SetModifiedFlag();
    return &app.MainFrame()->AddDocument(std::move(doc))->Document();
}

// The program itself with the demo instrument, which downloads an unsaved document; SIGTERM
// ends it within 5 s with exit code 0, the settings written and the document in the
// recovery folder. The next start offers it.
TEST(Recovery, QuitSignalKeepsTheDemoDownloadAndTheNextStartOffersIt)
{
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(VIDI_PROGRAM_PATH, {"-Embedding", "--demo"});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Auto-detection finds the demo instrument and reads its general information (about
    // two seconds); the margin is for a busy machine.
    QTest::qWait(10000);
    ASSERT_EQ(program.state(), QProcess::Running);
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000)) << "still running 5 s after SIGTERM";
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.filePath("config/Ardentec/Sentrova Vidi.conf")));

    const QString folder = home.filePath("data/Ardentec/Sentrova Vidi/recovery");
    const QStringList kept = CRecoveryFolder(folder).Kept();
    ASSERT_EQ(kept.size(), 1) << folder.toStdString();
    CSentrova record;
    ASSERT_TRUE(OpenDocument(QFile::encodeName(kept[0]).toStdString(), record).ok);
    const uint32_t serial = record.general.serialNumber;
    EXPECT_GT(serial, 0u);
    EXPECT_TRUE(QFileInfo(kept[0]).fileName().startsWith(QString::fromStdString(Format("p%08d-", int(serial)))))
        << kept[0].toStdString();

    // The next start: Open shows the document again, unsaved and without a file.
    CTestShell s;
    s.app.recoveryFolder = folder;
    s.messages.answers = {MsgAnswer::Yes};
    s.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.app.MainFrame()->Children().size() == 1; }, 5000));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].find(QFileInfo(kept[0]).fileName().toStdString()), std::string::npos)
        << s.messages.shown[0];
    CVellDoc& doc = s.app.MainFrame()->Children()[0]->Document();
    EXPECT_EQ(doc.Record()->general.serialNumber, serial);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.PathName().isEmpty());
    EXPECT_EQ(doc.Title(), QString::fromStdString(Format("p%08d recovered", int(serial))));
    EXPECT_TRUE(CRecoveryFolder(folder).Kept().isEmpty());
}

// The answers to the offer at start: Open shows and removes, Discard removes, a box closed
// without either keeps the files for the next start.
TEST(Recovery, TheOfferAtStartOpensDiscardsOrKeeps)
{
    struct Case {
        const char* name;
        MsgAnswer answer;
        int documents;
        int filesLeft;
    } cases[] = {
        {"open", MsgAnswer::Yes, 2, 0},
        {"discard", MsgAnswer::No, 0, 0},
        {"closed", MsgAnswer::Cancel, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        {
            CTestShell first;
            first.app.recoveryFolder = dir.path();
            first.Start();
            AddUnsaved(first.app, 40, 10);
            AddUnsaved(first.app, 0, 10)->Record()->general.serialNumber = 4711;
            CVellDoc* saved = AddUnsaved(first.app, 10, 0);
            saved->SetModifiedFlag(false); // nothing unsaved: not kept
            EXPECT_EQ(first.app.KeepUnsavedDocuments(), 2);
        }
        ASSERT_EQ(CRecoveryFolder(dir.path()).Kept().size(), 2);
        CTestShell s;
        s.app.recoveryFolder = dir.path();
        s.messages.answers = {c.answer};
        s.Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.messages.shown.empty(); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(s.messages.shown.size(), 1u);
        EXPECT_EQ(int(s.app.MainFrame()->Children().size()), c.documents);
        EXPECT_EQ(int(CRecoveryFolder(dir.path()).Kept().size()), c.filesLeft);
    }
}

// A quit signal while a transfer runs: the transfer is stopped, no question is asked, and
// the documents are kept once it has ended.
TEST(Recovery, QuitSignalDuringATransferStopsItAndKeepsTheDocuments)
{
    QTemporaryDir dir;
    CTestShell s;
    s.app.recoveryFolder = dir.path();
    s.Start();
    CVellDoc* doc = AddUnsaved(s.app, 40, 10);
    QSignalSpy exit(&s.app, &CVellApp::exitRequested);
    s.runner.outcome = {false, true, true};
    s.runner.action = [&](TransferKind, CSentrova& r) {
        s.app.OnQuitRequested(); // arrives while the transfer runs
        EXPECT_TRUE(s.app.QuittingBySignal());
        EXPECT_EQ(exit.count(), 0); // not before the transfer has ended
        // Some of the log came before the stop: the partial-data question is answered
        // without a window, and nothing is taken.
        CSentrova read;
        sim::FillSampleRecord(read, 10, 0);
        r.pdl = read.pdl;
        r.Buffer(BufferId::Periodic) = read.Buffer(BufferId::Periodic);
        r.incompleteFlags |= kIncompletePeriodic;
    };
    s.app.MainFrame()->ActiveChild()->OnUpdatePeriodic();
    ASSERT_TRUE(exit.wait(5000));
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown[0];
    EXPECT_EQ(CRecoveryFolder(dir.path()).Kept().size(), 1);
    EXPECT_EQ(s.app.MainFrame()->Children().size(), 1); // the partial data was not taken
    EXPECT_TRUE(doc->IsModified());
}

// A logout through the session manager: with questions allowed each unsaved document is
// asked about as closing does (Cancel stops the logout); without, they are kept. A
// document the user chose not to save is not kept afterwards.
TEST(Recovery, LogoutAsksOrKeeps)
{
    QTemporaryDir dir;
    CTestShell s;
    s.app.recoveryFolder = dir.filePath("recovery");
    s.Start();
    CVellDoc* first = AddUnsaved(s.app, 40, 10);
    CVellDoc* second = AddUnsaved(s.app, 0, 10);

    s.messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(s.app.CommitData(true));
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_TRUE(first->IsModified());

    EXPECT_TRUE(s.app.CommitData(false)); // no questions: both are kept
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(CRecoveryFolder(s.app.recoveryFolder).Kept().size(), 2);
    for (const QString& file : CRecoveryFolder(s.app.recoveryFolder).Kept()) QFile::remove(file);

    s.messages.shown.clear();
    s.messages.answers = {MsgAnswer::Yes, MsgAnswer::No};
    s.app.saveFileNamePrompt = [&](const QString&) { return dir.filePath("first.qvd"); };
    const std::string asked = "Save changes to " + first->Title().toStdString() + "?";
    EXPECT_TRUE(s.app.CommitData(true));
    ASSERT_EQ(s.messages.shown.size(), 2u);
    EXPECT_EQ(s.messages.shown[0], asked);
    EXPECT_FALSE(first->IsModified());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("first.qvd")));
    EXPECT_TRUE(second->IsModified());
    EXPECT_EQ(s.app.KeepUnsavedDocuments(), 0);
}

} // namespace
} // namespace vidi::shell::test
