// The desktop faults a new user meets: Copy through the main window, closing during a
// transfer, quit signals, auto-detection after a close or a cancel, the page list mark,
// window titles and the names proposed for printouts and exports.
#include "fakes.h"
#include "sim_shell.h"

#include "data/format.h"
#include "grid/qt/grid_view.h"
#include "shell/child_frame.h"
#include "pages/grid_page.h"
#include "shell/main_frame.h"
#include "shell/transfer_dialog.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"
#include "vidi/adetect_thread.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>

namespace vidi::shell::test {
namespace {

const std::string kPartial = "Data Download Incomplete\nDisplay Partial Data?";

// The program's own pages over a sample record.
struct PageShell {
    CScriptedMessages messages;
    CFakeRunner runner;
    CSilentLine line;
    CVellApp app{CShellServices{&messages, {}, &runner, nullptr}};
    CChildFrame* child = nullptr;

    explicit PageShell(int periodic = 200, int session = 20)
    {
        QSettings(kOrganisation, kApplication).clear();
        app.PortManager().settleMs = 0;
        app.InitInstance({"-Embedding"});
        app.Settings().portDevices[0] = line.Path();
        auto record = std::make_unique<CSentrova>();
        sim::FillSampleRecord(*record, periodic, session);
        child = app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
        child->Document().SetDownloadTitle();
    }
    CMainFrame& Frame() { return *app.MainFrame(); }
    grid::CGridView* View() { return child->Page()->findChild<grid::CGridView*>(); }
    bool Enabled(const char* name) { return Frame().StandardAction(name)->isEnabled(); }
};

TEST(EditCommands, CopyReachesTheGridAndOnlyWhatAPageCanDoIsEnabled)
{
    PageShell s;
    s.Frame().show();
    ASSERT_TRUE(s.child->ShowPage(cmd::kPagePeriodic));
    grid::CGridView* view = s.View();
    ASSERT_NE(view, nullptr);
    const QString date = view->CellIndex(12, 1).data().toString();
    ASSERT_FALSE(date.isEmpty());
    auto select = [&](int r1, int c1, int r2, int c2) {
        view->selectionModel()->select(QItemSelection(view->CellIndex(r1, c1), view->CellIndex(r2, c2)),
                                       QItemSelectionModel::ClearAndSelect);
    };
    QClipboard* clipboard = QApplication::clipboard();

    // Ctrl+C with the focus in the grid: the main window's shortcut hands it to the grid.
    view->setFocus();
    select(12, 1, 12, 2);
    clipboard->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), view->SelectedText());
    EXPECT_TRUE(clipboard->text().startsWith(date + "\t")) << clipboard->text().toStdString();

    // Edit, Copy (also the toolbar's Copy) with the focus on the page list: the page shown copies.
    s.child->PageList()->setFocus();
    select(13, 1, 13, 1);
    clipboard->clear();
    s.Frame().StandardAction("editCopy")->trigger();
    EXPECT_EQ(clipboard->text(), view->CellIndex(13, 1).data().toString() + "\r\n");

    // A report page copies and nothing else.
    EXPECT_TRUE(s.Enabled("editCopy"));
    for (const char* name : {"editUndo", "editCut", "editPaste"}) EXPECT_FALSE(s.Enabled(name)) << name;
}

TEST(PageList, MarksThePageShownAfterASensorChartAndDuringADownload)
{
    PageShell s(0, 20);
    QListWidget* list = s.child->PageList();
    auto marked = [&] { return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toInt() : 0; };
    // A click on the Periodic Data Log of a document without it: while the download
    // runs (asked for, then run from the main window), the mark stays on the page shown.
    int markedDuringDownload = 0;
    s.runner.action = [&](TransferKind, CSentrova& record) {
        markedDuringDownload = marked();
        sim::FillSampleRecord(record, 50, 20);
    };
    s.messages.answers = {MsgAnswer::Yes};
    QListWidgetItem* periodic = list->item(1);
    list->setCurrentItem(periodic); // what the mouse press does
    emit list->itemClicked(periodic);
    EXPECT_EQ(marked(), cmd::kPageGeneral);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.child->CurrentPage() == cmd::kPagePeriodic; }, 3000));
    EXPECT_EQ(markedDuringDownload, cmd::kPageGeneral);
    EXPECT_EQ(marked(), cmd::kPagePeriodic);

    // View, Charts, sensor 1: the Charts item is marked.
    s.Frame().RunCommand(SensorChartCommand(1));
    ASSERT_EQ(s.child->CurrentPage(), SensorChartCommand(1));
    EXPECT_EQ(marked(), cmd::kPageCharts);
}

TEST(WindowTitles, CarryTheFileNameAndNeverRepeat)
{
    PageShell s;
    QTemporaryDir dir;
    const QString path = dir.filePath("site-a.qvd");
    s.app.saveFileNamePrompt = [&](const QString&) { return path; };
    ASSERT_TRUE(s.app.DoSave(s.child->Document(), true));
    EXPECT_EQ(s.child->windowTitle(), "site-a.qvd");
    // An incomplete update keeps the file name in sight.
    s.child->Document().SetTitle(QString::fromStdString(Format("p%08d DATA DOWNLOAD INCOMPLETE",
                                                               int(s.child->Document().Record()->general.serialNumber))));
    EXPECT_TRUE(s.child->windowTitle().startsWith("site-a.qvd - p")) << s.child->windowTitle().toStdString();

    // The same instrument downloaded twice: the second window is numbered.
    auto twin = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*twin, 10, 10);
    CChildFrame* a = s.Frame().AddDocument(std::make_unique<CVellDoc>(std::move(twin)));
    a->Document().SetDownloadTitle();
    auto third = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*third, 10, 10);
    CChildFrame* b = s.Frame().AddDocument(std::make_unique<CVellDoc>(std::move(third)));
    b->Document().SetDownloadTitle();
    QStringList titles;
    for (CChildFrame* child : s.Frame().Children()) titles << child->windowTitle();
    EXPECT_EQ(titles.removeDuplicates(), 0) << titles.join(" | ").toStdString();
    EXPECT_TRUE(b->windowTitle().endsWith(":2")) << b->windowTitle().toStdString();
}

// A file keeps no incomplete flags: a reopened document whose general information lacks
// replies says so in its title until an update brings them.
TEST(WindowTitles, AReopenedPartialDocumentSaysWhatItLacks)
{
    PageShell s;
    QTemporaryDir dir;
    const QString path = dir.filePath("partial.qvd");
    CSentrova& record = *s.child->Document().Record();
    const int second = record.general.installed[1];
    std::erase_if(record.Buffer(BufferId::Sensor).Items(),
                  [&](const CBufferItem& c) { return c.Code() == 0x0201 && c.Data()[0] == second; });
    s.app.saveFileNamePrompt = [&](const QString&) { return path; };
    ASSERT_TRUE(s.app.DoSave(s.child->Document(), true));
    s.child->close();

    CVellDoc* reopened = s.app.OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    CChildFrame* child = s.Frame().Children().back();
    ASSERT_EQ(&child->Document(), reopened);
    EXPECT_EQ(child->windowTitle().toStdString(),
              "partial.qvd - general information incomplete: no alarm settings of sensor " + std::to_string(second));

    // An update that reads every reply clears the note.
    s.runner.action = [](TransferKind, CSentrova& update) { sim::FillSampleRecord(update, 0, 0); };
    child->OnUpdateGeneral();
    EXPECT_EQ(child->windowTitle().toStdString(),
              Format("partial.qvd - p%08d", int(reopened->Record()->general.serialNumber)));
}

TEST(PageFiles, PrintoutsAndExportsAreNamedAfterTheInstrumentAndPage)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path()); // the Datafile Directory
    {
        PageShell s;
        const int serial = int(s.child->Document().Record()->general.serialNumber);
        for (auto [command, name] : {std::pair{cmd::kPageGeneral, "general"}, std::pair{cmd::kPagePeriodic, "periodic"},
                                     std::pair{cmd::kPageSession, "session"}}) {
            ASSERT_TRUE(s.child->ShowPage(command));
            auto* page = dynamic_cast<pages::CGridPage*>(s.child->Page());
            ASSERT_NE(page, nullptr);
            const QString base = QDir(dir.path()).filePath(QString::asprintf("p%08d-%s", serial, name));
            EXPECT_EQ(page->PdfPath(), base + ".pdf");
            EXPECT_EQ(page->ExportPath(), base + ".txt");
            EXPECT_TRUE(page->PrintJob().identity.endsWith(QString::asprintf("Serial Number: %08d", serial)));
        }
    }
    QDir::setCurrent(previous);
}

TEST(MainFrame, TheCloseBoxReachesTheMainWindowDuringATransfer)
{
    // File, New with the periodic log, and an Update: the close box asks the transfer to
    // stop, and the window closes once the operation has ended.
    for (const bool update : {false, true}) {
        CSimShell s({"classU", {}, 3000, -1});
        s.Frame().show();
        if (update) {
            ASSERT_NE(s.app->OnFileNew(), nullptr);
            s.Frame().ActiveChild()->Document().SetModifiedFlag(false);
        }
        s.app->Settings().newPeriodic = true;
        QWindow* modal = reinterpret_cast<QWindow*>(1);
        s.app->transferHooks.dialogShown = [&](CTransferDialog& d) {
            if (!d.TextLabel() || d.TextLabel()->text() != "Reading Periodic Datalog") return;
            // Nothing modal for the window system: its close box reaches the main window.
            modal = QGuiApplication::modalWindow();
            QTimer::singleShot(100, &s.Frame(), [&] { s.Frame().close(); });
        };
        s.messages.answers = {MsgAnswer::Cancel, MsgAnswer::No}; // partial data declined, then nothing to save
        if (update)
            s.Frame().RunCommand(cmd::kUpdatePeriodic);
        else
            s.app->OnFileNew();
        EXPECT_EQ(modal, nullptr) << update;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.Frame().isVisible(); }, 5000)) << update;
        // A cancelled read asks about partial data (naming a log of which nothing came);
        // an update that brought nothing ends quietly and leaves the document as it was.
        if (!update) {
            ASSERT_FALSE(s.messages.shown.empty());
        }
        for (const std::string& text : s.messages.shown) EXPECT_EQ(text.rfind(kPartial, 0), 0u) << update << ": " << text;
        EXPECT_FALSE(s.app->PortManager().IsOpen());
    }
}

TEST(AutoDetect, AnInstrumentClosedOrCancelledIsNotReadAgainWhileItStaysOnTheLink)
{
    for (const bool cancel : {false, true}) {
        CSimShell s({"classU", {}, 3000, -1});
        s.app->Settings().autoDetect = true;
        s.app->Settings().newPeriodic = cancel;
        CADetectThread& detect = s.app->LinkSession().AutoDetect();
        detect.pollPauseMs = 150;
        int transfers = 0;
        s.app->transferHooks.dialogShown = [&](CTransferDialog& d) {
            ++transfers;
            if (cancel && d.TextLabel() && d.TextLabel()->text() == "Reading Periodic Datalog")
                QTimer::singleShot(50, &d, [&d] { d.CancelButton()->click(); });
        };
        s.messages.answers = {MsgAnswer::Cancel}; // the partial data is declined
        s.app->SetAutoDetect(true);
        if (cancel) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.messages.shown.size() == 1; }, 10000));
            // The question may name a log of which nothing was read yet, below its text.
            EXPECT_EQ(s.messages.shown[0].rfind(kPartial, 0), 0u) << s.messages.shown[0];
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.Documents() == 1; }, 10000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.app->AutoDetectRunning(); }, 5000));
            s.Frame().ActiveChild()->Document().SetModifiedFlag(false);
            s.Frame().CloseAllDocuments();
        }
        const int before = transfers;
        // Polls go on; the instrument on the link is not read again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.app->AutoDetectRunning(); }, 5000)) << cancel;
        QTest::qWait(1200);
        EXPECT_EQ(transfers, before) << cancel;
        EXPECT_EQ(s.Documents(), 0u) << cancel;
        EXPECT_TRUE(detect.IsSetAside(s.Serial())) << cancel;

        // Once it stops answering the poll it is forgotten (and read when it comes back).
        const uint32_t serial = s.Serial();
        s.server->Stop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !detect.IsSetAside(serial); }, 8000)) << cancel;
    }
}

TEST(PortMessage, ShownOnceWithTheDeviceAndAFailingDeviceIsNotKept)
{
    CTestShell s;
    s.Start();
    s.WorkingPort(0);
    s.app.Settings().autoDetect = true; // resuming auto-detection does not say it again
    EXPECT_EQ(s.app.OnFileNew(), nullptr);
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{"Unable to open COM Port 1. Error code: 2\n"
                                                         "/nonexistent/vidi-com1: No such file or directory"});

    // General Options: a new device for the port is tried at once and not kept when it fails.
    s.app.Settings().autoDetect = false;
    s.WorkingPort(1);
    const std::string working = s.app.Settings().DevicePath(1);
    CSettings chosen = s.app.Settings();
    chosen.portDevices[0] = "/nonexistent/vidi-usb";
    s.messages.shown.clear();
    s.app.ApplyGeneralOptions(chosen);
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_NE(s.messages.shown[0].find("\n/nonexistent/vidi-usb: No such file or directory"), std::string::npos);
    EXPECT_EQ(s.app.Settings().DevicePath(1), working);
    EXPECT_EQ(s.app.Settings().port, 1);
}

TEST(QuitSignals, EndTheProgramAsFileExitDoes)
{
    // SIGTERM, SIGINT and SIGHUP: the settings are written and the program ends with 0.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(VIDI_PROGRAM_PATH, {"-Embedding"});
        ASSERT_TRUE(program.waitForStarted(10000));
        QTest::qWait(1500); // a signal that comes earlier waits for the event loop
        ::kill(static_cast<pid_t>(program.processId()), number);
        ASSERT_TRUE(program.waitForFinished(20000)) << number;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << number;
        EXPECT_EQ(program.exitCode(), 0) << number;
        EXPECT_TRUE(QFileInfo::exists(home.filePath("config/Ardentec/Sentrova Vidi.conf"))) << number;
    }
}

} // namespace
} // namespace vidi::shell::test
