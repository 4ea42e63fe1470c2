/*
 * Runs the main window and its document windows against scripted message answers, a fake transfer
 * runner and a page factory that records the command of each page it makes. Most tests open a
 * sample record in a frame, call ShowPage, click the page list or start an update, then compare
 * the messages, the transfers run and the page left current. Answers, outcome and action must be
 * set before the call that uses them. An update asked for by a missing datalog page runs only once
 * events are processed, so those tests check the page before and after Settle.
 */
#include "fakes.h"

#include "data/format.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace vidi::shell::test {
namespace {

// A count of 0 leaves that datalog missing, which is what makes the frame ask to download it; the
// tests choose their counts for this.
std::unique_ptr<CSentrova> SampleRecord(int periodic, int session)
{
    auto record = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*record, periodic, session);
    return record;
}

// Takes over the record and opens it in a frame. Start has to come first because it brings up the
// main window that AddDocument needs. The list of made pages is cleared last, so the tests count
// only pages built after the document was opened.
struct FrameShell : CTestShell {
    CChildFrame* child = nullptr;
    explicit FrameShell(std::unique_ptr<CSentrova> record)
    {
        Start();
        child = app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
        child->Document().SetDownloadTitle();
        pages.made.clear();
    }
    // Lets work that ShowPage left for the event loop run, such as an update accepted in a
    // question.
    void Settle() { QApplication::processEvents(); }
};

// These are compared with the whole message, so line breaks and punctuation count.
const std::string kAskPeriodic = "Periodic Datalog is not downloaded yet.\nUpdate Periodic Datalog?";
const std::string kAskSession = "Session Datalog is not downloaded yet.\nUpdate Session Datalog?";
const std::string kNotAvailable = "This Option is not available for this instrument";

TEST(MainFrame, DocumentMenusAppearWithADocument)
{
    CTestShell s;
    s.Start();
    CMainFrame* frame = s.app.MainFrame();
    // Collects only visible titles, so a menu that exists but is hidden counts as absent. The
    // ampersands of the shortcuts stay in.
    auto visibleMenus = [&] {
        QStringList titles;
        for (QAction* a : frame->menuBar()->actions())
            if (a->isVisible()) titles << a->text();
        return titles.join(",");
    };
    EXPECT_EQ(visibleMenus(), "&File,&View,&Options,&Help");
    EXPECT_EQ(frame->windowTitle(), "Sentrova Vidi");
    QStringList buttons;
    // Writes the toolbar as one string: a separator becomes "|", a disabled button gets a trailing
    // "-", and ampersands and dots are dropped. A disabled Save thus reads "Save-".
    for (QAction* a : frame->findChild<QToolBar*>("toolBar")->actions())
        buttons << (a->isSeparator() ? QString("|") : a->text().remove('&').remove("...") + (a->isEnabled() ? "" : "-"));
    EXPECT_EQ(buttons.join(","), "New,Open,Save-,|,Cut-,Copy-,Paste-,|,Print-,About Sentrova Vidi,Zoom Out-,|,Fleet,Dock");
    auto record = SampleRecord(50, 20);
    // Read before the record is moved into the document. The title pads it to eight digits: 1234
    // would show as [p00001234].
    const int serial = static_cast<int>(record->general.serialNumber);
    CChildFrame* child = frame->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
    child->Document().SetDownloadTitle();
    EXPECT_EQ(visibleMenus(), "&File,&Edit,&View,&Update,&Options,&Window,&Help");
    EXPECT_TRUE(frame->windowTitle().endsWith(QString::fromStdString(Format("[p%08d]", serial)))) << frame->windowTitle().toStdString();
    EXPECT_TRUE(frame->MdiArea()->subWindowList().first()->isMaximized()); // "start max"
    EXPECT_FALSE(frame->Action(cmd::kNotes)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::kShortcutButtons)->isChecked());
}

TEST(ChildFrame, PageListHasThePagesInOrder)
{
    FrameShell s(SampleRecord(50, 20));
    QListWidget* list = s.child->PageList();
    ASSERT_NE(list, nullptr);
    QStringList texts;
    std::vector<int> commands;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
        // Each item carries its page command as user data, so the order of the texts and that of
        // the commands are checked separately.
        commands.push_back(list->item(i)->data(Qt::UserRole).toInt());
        EXPECT_FALSE(list->item(i)->icon().isNull());
    }
    EXPECT_EQ(texts.join(","), "General Information,Periodic Data Log,Session Data Log,Charts,Exposure,Alarms,Options");
    // Written as numbers, so a changed command value fails here. The order is that of the list,
    // not of the values: 32798 stands between 32778 and 32777.
    EXPECT_EQ(commands, (std::vector<int>{32774, 32775, 32776, 32778, 32798, 32777, 32786}));
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageGeneral);
}

TEST(ChildFrame, ClickingTheShownPageRunsOnlyTheDatalogPagesAgain)
{
    FrameShell s(SampleRecord(50, 20));
    // General Information is already shown when the document opens, so asking for it again makes
    // nothing.
    s.child->ShowPage(cmd::kPageGeneral);
    EXPECT_TRUE(s.pages.made.empty());
    s.child->ShowPage(cmd::kPageOptions);
    s.child->ShowPage(cmd::kPageOptions);
    s.child->ShowPage(cmd::kPagePeriodic);
    s.child->ShowPage(cmd::kPagePeriodic);
    s.child->ShowPage(cmd::kPageSession);
    s.child->ShowPage(cmd::kPageSession);
    s.child->ShowPage(cmd::kPageCharts);
    s.child->ShowPage(cmd::kPageCharts);
    // Options was asked for twice but made once; Periodic, Session and Charts were made on both
    // calls, which gives 1 + 2 + 2 + 2 = 7 entries.
    EXPECT_EQ(s.pages.made, (std::vector<int>{32786, 32775, 32775, 32776, 32776, 32778, 32778}));
    EXPECT_TRUE(s.messages.shown.empty());
    // A click in the page list goes the same way.
    QListWidget* list = s.child->PageList();
    // The click goes to the viewport because visualItemRect gives viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageGeneral);
    EXPECT_EQ(s.pages.made.back(), cmd::kPageGeneral);
}

TEST(ChildFrame, PageListMarkStaysOnThePageShownWhenAPageDoesNotOpen)
{
    FrameShell s(SampleRecord(0, 0));
    s.messages.answers = {MsgAnswer::No};
    QListWidget* list = s.child->PageList();
    // The press itself selects row 1. After the No the frame has to put the mark back on row 0,
    // the page still shown.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    s.Settle();
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{kAskPeriodic});
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageGeneral);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST(ChildFrame, MissingDatalogAsksAndUpdatesThroughTheMainWindow)
{
    FrameShell s(SampleRecord(0, 0));
    s.messages.answers = {MsgAnswer::No};
    s.child->ShowPage(cmd::kPagePeriodic);
    s.Settle();
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{kAskPeriodic});
    EXPECT_TRUE(s.runner.kinds.empty());
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageGeneral);

    // Yes: the update runs afterwards; the page changes only when it succeeds.
    s.runner.action = [](TransferKind, CSentrova& record) {
        // Stands in for the download: the replies come from a separate sample and only its
        // Periodic buffer is copied. The Session log therefore stays missing for the last part of
        // the test.
        CSentrova sample;
        sim::FillSampleRecord(sample, 40, 0);
        for (const CBufferItem& copy : sample.Buffer(BufferId::Periodic).Items())
            record.StoreReply(copy.Code(), copy.Data(), static_cast<uint8_t>(copy.DataLength()));
    };
    s.messages.answers = {MsgAnswer::Yes};
    s.child->ShowPage(cmd::kPagePeriodic);
    // The Yes has been given but the update has not run yet, so the old page must still be
    // current.
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageGeneral);
    s.Settle();
    ASSERT_EQ(s.runner.kinds, std::vector<TransferKind>{TransferKind::PeriodicDatalog});
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPagePeriodic);
    EXPECT_TRUE(s.child->Document().IsModified());

    s.messages.answers = {MsgAnswer::Yes};
    // With no flag set the transfer counts neither as complete nor as cancelled, and the user gets
    // the read error.
    s.runner.outcome = {false, false, false};
    s.runner.action = nullptr;
    s.child->ShowPage(cmd::kPageSession);
    s.Settle();
    // Guards the index below: with fewer than two messages, size() - 2 would wrap around.
    ASSERT_GE(s.messages.shown.size(), 2u);
    EXPECT_EQ(s.messages.shown[s.messages.shown.size() - 2], kAskSession);
    EXPECT_EQ(s.messages.shown.back(), "Unable To Read Instrument Data"); // the update failed and says so
    EXPECT_EQ(s.runner.kinds.back(), TransferKind::SessionDatalog);
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPagePeriodic);
}

TEST(ChildFrame, ChartsWithoutDataRunTheUpdateAtOnce)
{
    FrameShell s(SampleRecord(0, 0));
    s.messages.answers = {MsgAnswer::Yes};
    s.child->ShowPage(cmd::kPageCharts);
    // Checked without Settle, so the transfer must have run inside ShowPage.
    ASSERT_EQ(s.runner.kinds.size(), 1u); // no detour through the main window
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageCharts);
    s.messages.answers = {MsgAnswer::No};
    // The fake transfer stored nothing, so the data is still missing and the sensor chart asks
    // again. No leaves the run count at 1 and Charts current.
    s.child->ShowPage(SensorChartCommand(2));
    EXPECT_EQ(s.runner.kinds.size(), 1u);
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageCharts);
}

TEST(ChildFrame, ClassThreeHasNoPeriodicPages)
{
    auto record = SampleRecord(50, 20);
    // The record does hold 50 periodic entries, so the refusals come from the class and not from
    // missing data.
    record->instrumentClass = '3';
    FrameShell s(std::move(record));
    for (int command : {cmd::kPagePeriodic, cmd::kPageCharts, SensorChartCommand(1)}) s.child->ShowPage(command);
    EXPECT_EQ(s.messages.shown, (std::vector<std::string>{kNotAvailable, kNotAvailable, kNotAvailable}));
    EXPECT_EQ(s.messages.icons[0], MsgIcon::None);
    s.child->ShowPage(cmd::kPageSession);
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageSession);
    // The update command is refused by the same rule, before a transfer starts.
    s.child->OnUpdatePeriodic();
    EXPECT_EQ(s.messages.shown.back(), kNotAvailable);
    EXPECT_TRUE(s.runner.kinds.empty());
}

TEST(ChildFrame, AlarmsAskForTheCodeOnce)
{
    FrameShell s(SampleRecord(10, 10));
    s.app.Settings().accessCode1 = CAccessCodes::MakeStoredForm("Kiwi", "aa", "bb", 100);
    // The first prompt returns no code and the page stays closed; the second returns "kiwi", which
    // opens it although the code was stored as "Kiwi". An empty queue at the end shows that both
    // prompts took place.
    std::deque<std::optional<std::string>> typed = {std::nullopt, std::string("kiwi")};
    s.app.passwordPrompt = [&] {
        auto t = typed.front();
        typed.pop_front();
        return t;
    };
    s.child->ShowPage(cmd::kPageAlarms);
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageGeneral);
    s.child->ShowPage(cmd::kPageAlarms);
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageAlarms);
    s.child->ShowPage(cmd::kPageGeneral);
    s.child->ShowPage(cmd::kPageAlarms); // granted: no second prompt
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageAlarms);
    EXPECT_TRUE(typed.empty());
}

TEST(ChildFrame, ChartMenuItemsNameInstalledSensors)
{
    FrameShell s(SampleRecord(10, 0));
    const CSentrova& record = *s.child->Document().Record();
    for (int sensor = 1; sensor <= 5; ++sensor) {
        const auto item = s.child->ChartMenuItem(SensorChartCommand(sensor));
        // Menu numbers start at 1 and the array at 0: sensor 3 is sensors[2].
        const CSensorData& data = record.sensors[size_t(sensor - 1)];
        EXPECT_EQ(item.enabled, data.hasData) << sensor;
        const std::string expected = data.hasData ? Format("&%d: %s", sensor, data.gasName.c_str()) : Format("&%d: -----", sensor);
        EXPECT_EQ(item.text.toStdString(), expected);
    }
    // This command gets bare dashes, while a sensor without data keeps its number, as in "&3:
    // -----".
    EXPECT_EQ(s.child->ChartMenuItem(32790).text, "-----");
    EXPECT_FALSE(s.child->ChartMenuItem(32790).enabled);

    auto empty = std::make_unique<CSentrova>();
    FrameShell bare(std::move(empty));
    EXPECT_EQ(bare.child->ChartMenuItem(SensorChartCommand(3)).text, "&3: -----");
    EXPECT_FALSE(bare.child->ChartMenuItem(SensorChartCommand(3)).enabled);
}

// Update General Information: one row per outcome of the transfer.
TEST(ChildFrame, UpdateGeneralTellsWhatHappened)
{
    // In the rows, outcome holds complete, cancelled and failed in that order. markIncomplete
    // makes the fake transfer flag the general information as partly read, and shown tells whether
    // General Information becomes the current page. A cancelled transfer with the flag ends like a
    // partial one; a failed one shows only the read error, flag or not.
    struct Case {
        const char* name;
        CTransferOutcome outcome;
        bool markIncomplete;
        std::vector<std::string> messages;
        bool incompleteTitle;
        bool shown;
    } cases[] = {
        {"complete", {true, false, false}, false, {}, false, true},
        {"partial", {true, false, false}, true, {"Data Download Incomplete"}, true, true},
        {"cancelled with partial data", {false, true, false}, true, {"Data Download Incomplete"}, true, true},
        {"cancelled with nothing", {false, true, false}, false, {}, false, false},
        {"failed", {false, false, true}, true, {"Unable To Read Instrument Data"}, false, false},
    };
    for (const Case& c : cases) {
        FrameShell s(SampleRecord(10, 10));
        // Starts on another page, so that a switch to General Information, or its absence, can be
        // seen.
        s.child->ShowPage(cmd::kPageOptions);
        s.pages.made.clear();
        s.runner.outcome = c.outcome;
        const bool mark = c.markIncomplete;
        s.runner.action = [mark](TransferKind, CSentrova& r) { if (mark) r.incompleteFlags |= kIncompleteGeneral; };
        s.child->OnUpdateGeneral();
        EXPECT_EQ(s.messages.shown, c.messages) << c.name;
        EXPECT_EQ(s.child->Document().Title().endsWith("DATA DOWNLOAD INCOMPLETE"), c.incompleteTitle) << c.name;
        EXPECT_EQ(s.child->CurrentPage(), c.shown ? cmd::kPageGeneral : cmd::kPageOptions) << c.name;
        // The port has to be closed again whatever the outcome.
        EXPECT_FALSE(s.PortOpen()) << c.name;
    }
}

TEST(ChildFrame, UpdatesStopAtAPortThatWillNotOpen)
{
    FrameShell s(SampleRecord(10, 10));
    // Leaves port 1 with a device path that does not exist. Opening it fails with code 2, the
    // system's "No such file or directory", and the runner is never called.
    s.WorkingPort(0);
    s.child->OnUpdateSession();
    EXPECT_TRUE(s.runner.kinds.empty());
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{"Unable to open COM Port 1. Error code: 2\n/nonexistent/vidi-com1: No such file or directory"});
    EXPECT_FALSE(s.child->Document().Record()->Sessions().empty()); // nothing emptied
}

} // namespace
} // namespace vidi::shell::test

namespace vidi::shell::test {
namespace {

TEST(ChildFrame, WindowDefaultsApplyToFramesMadeAfterwards)
{
    CTestShell s;
    s.Start();
    // Set after Start but before AddDocument, because a frame takes these settings when it is
    // made. FrameShell would add its document too early for this.
    s.app.Settings().includeButtons = false;
    s.app.Settings().startMax = false;
    CChildFrame* plain = s.app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(SampleRecord(5, 5)));
    EXPECT_FALSE(plain->HasPageList());
    EXPECT_FALSE(s.app.MainFrame()->MdiArea()->subWindowList().last()->isMaximized());
    // Pages must open by command even in a frame without a page list.
    plain->ShowPage(cmd::kPageSession);
    EXPECT_EQ(plain->CurrentPage(), cmd::kPageSession);
    EXPECT_EQ(s.pages.made.back(), cmd::kPageSession);
    s.app.Settings().includeButtons = true;
    s.app.Settings().startMax = true;
    CChildFrame* full = s.app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(SampleRecord(5, 5)));
    EXPECT_TRUE(full->HasPageList());
    // The first frame keeps its form after the settings change; only the new one has the list.
    EXPECT_FALSE(plain->HasPageList());
    EXPECT_TRUE(s.app.MainFrame()->MdiArea()->subWindowList().last()->isMaximized());
}

} // namespace
} // namespace vidi::shell::test
