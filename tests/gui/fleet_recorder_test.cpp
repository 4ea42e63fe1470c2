// The desktop program and the fleet register: File, New and the Update commands record the
// download, Save its path; documents that could not be recorded wait and are recorded at
// the next start, with one message while the register stays unusable.
#include "sim_shell.h"

#include "shell/child_frame.h"
#include "shell/fleet_window.h"
#include "shell/vell_doc.h"

#include "document/document_file.h"
#include "fleet/fleet_queries.h"
#include "fleet/pending_documents.h"
#include "shell/fleet_recorder.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

// Gives a test one temporary folder for its documents, its registers and the "app" folder of
// waiting documents, so nothing is shared with other tests.
struct RecorderShell : CTestShell {
    QTemporaryDir dir;
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    // Built anew on each call over the same folder StartWith gives to the recorder. A test can
    // therefore queue a document before the application starts and later read what the recorder
    // has left there.
    fleet::CPendingDocuments Pending() const { return fleet::CPendingDocuments(Path("app")); }
    // The settings and the recorder belong to the application, so both are set up after Start. No
    // CatchUp is called here: the first attempt to record comes without one, and Settle gives it
    // the chance to run.
    void StartWith(const std::string& location)
    {
        Start();
        app.Settings().fleetRegister = location;
        app.FleetRecorder().SetPendingFolder(Path("app"));
        app.FleetRecorder().SetBusyTimeout(200);
    }
    // The events go first so that work posted to the event loop gets started; the other way round,
    // the wait could find the recorder idle before there was anything to wait for.
    void Settle()
    {
        QCoreApplication::processEvents();
        app.FleetRecorder().WaitForIdle();
    }
    // Reads the register through a connection of its own. If Open fails the listing is skipped,
    // the check reports the register's error and the result is 0.
    size_t Instruments(const std::string& location)
    {
        fleet::CFleetRegister reg;
        std::vector<fleet::CInstrumentStatus> list;
        EXPECT_TRUE(reg.Open(location) && fleet::ListInstruments(reg, 0, fleet::kDefaultCalibrationInterval, list)) << reg.Error();
        return list.size();
    }
};

// One application goes through three states: a damaged register with a document waiting, a working
// register with the same document, and the damaged one again with nothing waiting. The message
// count must stay at 1 from the first state to the last.
TEST(FleetRecorder, StartRecordsWhatWaitsAndSaysSoOnceWhenItCannot)
{
    RecorderShell shell;
    CSentrova record;
    sim::FillSampleRecord(record, 30, 10);
    const std::string doc = shell.Path("p.qvd");
    ASSERT_TRUE(SaveDocument(doc, record).ok);
    std::string error;
    // Queued before the application starts, as if an earlier run had left it behind.
    ASSERT_TRUE(shell.Pending().AddFile(doc, error)) << error;

    // A damaged register: one message, the document keeps waiting.
    const std::string corrupt = shell.Path("corrupt.sqlite");
    {
        QFile file(QString::fromStdString(corrupt));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed header, so a file full of x is refused as "not a
        // database". An empty file would not do, because SQLite takes that for a new database.
        file.write(QByteArray(8192, 'x'));
    }
    shell.StartWith(corrupt);
    shell.Settle();
    // An assertion, not an expectation, because the checks below index the first message.
    ASSERT_EQ(shell.messages.shown.size(), 1u);
    EXPECT_NE(shell.messages.shown[0].find("1 document(s) read earlier could not be recorded"), std::string::npos)
        << shell.messages.shown[0];
    EXPECT_NE(shell.messages.shown[0].find("not a database"), std::string::npos) << shell.messages.shown[0];
    EXPECT_EQ(shell.Pending().List().size(), 1u);

    // A register that works: recorded without a word.
    const std::string good = shell.Path("fleet.sqlite");
    shell.app.Settings().fleetRegister = good;
    // Stands in for the next start: the recorder has to pick up the changed setting without the
    // application being built again.
    shell.app.FleetRecorder().CatchUp();
    shell.Settle();
    EXPECT_EQ(shell.messages.shown.size(), 1u);
    EXPECT_TRUE(shell.Pending().Empty());
    EXPECT_EQ(shell.Instruments(good), 1u);

    // Nothing waits: nothing is opened, nothing is said.
    shell.app.Settings().fleetRegister = corrupt;
    // The damaged register makes the silence meaningful: had it been opened, a second message
    // would have appeared.
    shell.app.FleetRecorder().CatchUp();
    shell.Settle();
    EXPECT_EQ(shell.messages.shown.size(), 1u);
}

// The same count for the tests that use CSimShell. The rows are copied to out even when the
// register could not be read, so a caller checks the count before it indexes the list.
size_t Instruments(const std::string& location, std::vector<fleet::CInstrumentStatus>* out = nullptr)
{
    fleet::CFleetRegister reg;
    std::vector<fleet::CInstrumentStatus> list;
    EXPECT_TRUE(reg.Open(location) && fleet::ListInstruments(reg, 0, fleet::kDefaultCalibrationInterval, list)) << reg.Error();
    if (out) *out = list;
    return list.size();
}

// Follows one instrument through the register: File New adds it without a path, an update adds a
// second download, and saving fills in the path. WaitForIdle comes after each step because the
// register is read back through a separate connection.
TEST(FleetRecorder, FileNewAndUpdatesLandInTheRegisterAndSaveGivesThePath)
{
    CSimShell s({"classU", {}, 120, 60});
    QTemporaryDir dir;
    const std::string location = dir.filePath("fleet.sqlite").toStdString();
    s.app->Settings().fleetRegister = location;
    s.app->FleetRecorder().SetPendingFolder(dir.filePath("app").toStdString());

    // The Fleet window is a window of its own beside the main one, not kept above it.
    s.Frame().setGeometry(0, 40, 200, 240);
    s.Frame().show();
    CFleetWindow* window = s.Frame().ShowFleet(); // an open Fleet window follows
    ASSERT_EQ(window->Proxy()->rowCount(), 0);
    EXPECT_EQ(window->parentWidget(), nullptr);
    // The main window was made only 200 wide and put at the left edge, which leaves room for the
    // other one beside it.
    EXPECT_FALSE(window->frameGeometry().intersects(s.Frame().frameGeometry()))
        << window->frameGeometry().x() << " " << s.Frame().frameGeometry().right();
    CVellDoc* doc = s.app->OnFileNew();
    ASSERT_NE(doc, nullptr) << (s.messages.shown.empty() ? "" : s.messages.shown[0]);
    s.app->FleetRecorder().WaitForIdle();
    // The window was opened on an empty register; its row appears without the test calling
    // Refresh.
    EXPECT_EQ(window->Proxy()->rowCount(), 1);
    std::vector<fleet::CInstrumentStatus> list;
    ASSERT_EQ(Instruments(location, &list), 1u);
    EXPECT_EQ(list[0].serial, s.Serial());
    EXPECT_EQ(list[0].documentPath, ""); // not saved yet

    // An Update command that brought data is a new download of the same instrument.
    s.Frame().ActiveChild()->OnUpdateSession();
    s.app->FleetRecorder().WaitForIdle();
    fleet::CFleetRegister reg;
    ASSERT_TRUE(reg.Open(location)) << reg.Error();
    QSqlQuery q(reg.Database());
    // Two downloads but one distinct instrument: the first row comes from File New, the second
    // from the update, and both must refer to the same instrument.
    ASSERT_TRUE(q.exec("SELECT COUNT(*), COUNT(DISTINCT instrument_id) FROM download") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 1);

    // Saving gives the newest download its file.
    s.app->saveFileNamePrompt = [&](const QString&) { return dir.filePath("saved.qvd"); };
    // The save asks for its file name through the prompt set just above, so no dialog opens.
    ASSERT_TRUE(s.app->DoSave(*doc, true));
    s.app->FleetRecorder().WaitForIdle();
    ASSERT_EQ(Instruments(location, &list), 1u);
    EXPECT_EQ(list[0].documentPath, dir.filePath("saved.qvd").toStdString());
    // The streamed part is evaluated only when the check fails, and then there is a first message
    // to show.
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown[0];
    EXPECT_TRUE(fleet::CPendingDocuments(dir.filePath("app").toStdString()).Empty());
}

// Here the failure meets a fresh download in a running program, not a document left from before.
// The download must survive in two places: open in the program and queued for the register.
TEST(FleetRecorder, ACorruptRegisterGivesOneMessageAndKeepsTheDocument)
{
    CSimShell s({"classU", {}, 120, 60});
    QTemporaryDir dir;
    const std::string corrupt = dir.filePath("corrupt.sqlite").toStdString();
    {
        QFile file(QString::fromStdString(corrupt));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    s.app->Settings().fleetRegister = corrupt;
    const std::string app = dir.filePath("app").toStdString();
    s.app->FleetRecorder().SetPendingFolder(app);

    CVellDoc* doc = s.app->OnFileNew();
    ASSERT_NE(doc, nullptr);
    s.app->FleetRecorder().WaitForIdle();
    // Run after the wait so that whatever the finished work left in the event queue is delivered
    // before the messages are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].find("was not updated"), std::string::npos) << s.messages.shown[0];
    EXPECT_NE(s.messages.shown[0].find("not a database"), std::string::npos) << s.messages.shown[0];
    EXPECT_NE(s.messages.shown[0].find("recorded at the next start"), std::string::npos) << s.messages.shown[0];
    // A register that cannot be written must not cost the user the download: the document stays
    // open and still counts as unsaved.
    EXPECT_EQ(s.Documents(), 1u);
    EXPECT_TRUE(doc->IsModified());
    // The unsaved download waits as a copy; the next start with a working register records it.
    ASSERT_EQ(fleet::CPendingDocuments(app).List().size(), 1u);
    const std::string good = dir.filePath("fleet.sqlite").toStdString();
    s.app->Settings().fleetRegister = good;
    s.app->FleetRecorder().CatchUp();
    s.app->FleetRecorder().WaitForIdle();
    EXPECT_EQ(Instruments(good), 1u);
    EXPECT_TRUE(fleet::CPendingDocuments(app).Empty());
    // Still the message from the failed attempt; the successful one adds none.
    EXPECT_EQ(s.messages.shown.size(), 1u);
}

} // namespace
} // namespace vidi::shell::test
