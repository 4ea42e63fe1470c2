// The Update commands never lose or mix a document's data: a datalog is replaced only by
// a complete read or by partial data the user accepts, and an instrument other than the
// document's own is never read into it.
#include "fakes.h"
#include "sim_shell.h"

#include "data/format.h"
#include "document/document_image.h"
#include "vidi/alarm_set_dlg.h"
#include "vidi/command_catalogue.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

const std::string kAskPartial = "Data Download Incomplete\nDisplay Partial Data?";
const std::string kUnableToRead = "Unable To Read Instrument Data";

// Puts a log of `records` entries (unlike the document's) into `r`, as a read would.
void ReadLog(CSentrova& r, bool periodic, int records)
{
    CSentrova source;
    sim::FillSampleRecord(source, periodic ? records : 0, periodic ? 0 : records);
    if (periodic) {
        r.pdl = source.pdl;
        r.Buffer(BufferId::Periodic) = source.Buffer(BufferId::Periodic);
    } else {
        r.sdl = source.sdl;
        r.sessions = source.sessions;
        r.Buffer(BufferId::Session) = source.Buffer(BufferId::Session);
    }
}

TEST(UpdateSafety, DatalogUpdateKeepsTheDocumentUnlessANewLogIsTaken)
{
    enum class Port { Opens, Fails };
    struct Case {
        const char* name;
        Port port;
        CTransferOutcome outcome;
        int recordsRead;        // what the transfer delivered (-1: nothing)
        bool markIncomplete;    // the transfer marked the log incomplete
        std::deque<MsgAnswer> answers;
        std::vector<std::string> messages;
        bool replaced;          // the document now holds the new log
        bool incompleteTitle;
        bool holdsLog = true;   // the document holds the log before the update
    } cases[] = {
        {"success", Port::Opens, {true, false, false}, 7, false, {}, {}, true, false},
        // The document holds a log: the partial data opens in a window of its own.
        {"cancelled, partial accepted", Port::Opens, {false, true, true}, 4, true, {MsgAnswer::Ok}, {kAskPartial}, false, false},
        {"no log yet, partial accepted", Port::Opens, {false, true, true}, 4, true, {MsgAnswer::Ok}, {kAskPartial}, true, true, false},
        {"cancelled, partial declined", Port::Opens, {false, true, true}, 4, true, {MsgAnswer::Cancel}, {kAskPartial}, false, false},
        {"cancelled before any record", Port::Opens, {false, true, true}, -1, false, {}, {}, false, false},
        {"failed after some records, declined", Port::Opens, {false, false, true}, 4, true, {MsgAnswer::Cancel}, {kAskPartial}, false, false},
        {"no answer", Port::Opens, {false, false, true}, -1, false, {}, {kUnableToRead}, false, false},
        {"port fails", Port::Fails, {false, false, true}, -1, false, {}, {"Unable to open COM Port 1. Error code: 2\n/nonexistent/vidi-com1: No such file or directory"}, false, false},
    };
    QTemporaryDir dir;
    for (const bool periodic : {true, false}) {
        for (const Case& c : cases) {
            const std::string name = std::string(periodic ? "periodic: " : "session: ") + c.name;
            CTestShell s;
            s.Start();
            auto record = std::make_unique<CSentrova>();
            sim::FillSampleRecord(*record, c.holdsLog || !periodic ? 30 : 0, c.holdsLog || periodic ? 30 : 0);
            CChildFrame* child = s.app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
            CVellDoc& doc = child->Document();
            const QString path = dir.filePath(QString::fromStdString(Format("p%d-%d.qvd", int(periodic), int(&c - cases))));
            s.app.saveFileNamePrompt = [&](const QString&) { return path; };
            ASSERT_TRUE(s.app.DoSave(doc, true)) << name;
            const std::vector<uint8_t> before = BuildDocumentImage(*doc.Record());
            const QString title = doc.Title();

            if (c.port == Port::Fails) s.WorkingPort(0);
            s.runner.outcome = c.outcome;
            const int records = c.recordsRead;
            const bool mark = c.markIncomplete;
            s.runner.action = [=](TransferKind, CSentrova& r) {
                if (records >= 0) ReadLog(r, periodic, records);
                if (mark) r.incompleteFlags |= periodic ? kIncompletePeriodic : kIncompleteSession;
            };
            s.messages.answers = c.answers;
            periodic ? child->OnUpdatePeriodic() : child->OnUpdateSession();

            // The partial-data question says below its own text what OK would do.
            ASSERT_EQ(s.messages.shown.size(), c.messages.size()) << name;
            for (size_t i = 0; i < c.messages.size(); ++i)
                EXPECT_EQ(s.messages.shown[i].substr(0, c.messages[i].size()), c.messages[i]) << name;
            const bool opened = c.holdsLog && !c.answers.empty() && c.answers[0] == MsgAnswer::Ok;
            EXPECT_EQ(s.app.MainFrame()->Children().size(), opened ? 2 : 1) << name;
            EXPECT_EQ(doc.PathName(), path) << name;
            EXPECT_FALSE(s.PortOpen()) << name;
            if (c.replaced) {
                const size_t count = periodic ? doc.Record()->pdl.Items().size() : doc.Record()->Sessions().size();
                CSentrova expected;
                ReadLog(expected, periodic, records);
                EXPECT_EQ(count, periodic ? expected.pdl.Items().size() : expected.Sessions().size()) << name;
                EXPECT_TRUE(doc.IsModified()) << name;
                EXPECT_EQ(doc.Title().endsWith("DATA DOWNLOAD INCOMPLETE"), c.incompleteTitle) << name;
                const uint32_t flag = periodic ? kIncompletePeriodic : kIncompleteSession;
                EXPECT_EQ((doc.Record()->incompleteFlags & flag) != 0, c.incompleteTitle) << name;
            } else {
                EXPECT_EQ(BuildDocumentImage(*doc.Record()), before) << name;
                EXPECT_EQ(doc.Record()->incompleteFlags, 0u) << name;
                EXPECT_FALSE(doc.IsModified()) << name;
                EXPECT_EQ(doc.Title(), title) << name;
            }
        }
    }
}

// The link is lost in the middle of Update, Periodic Data Log on a document that holds a
// complete log: the question names both logs, OK opens the readings read in a new window
// titled as incomplete, and the document stays as it was. (The session log takes the same
// road: the table above.)
TEST(UpdateSafety, PartialDataOpensBesideADocumentThatHoldsALog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("complete.qvd");
    int held = 0;
    {
        CSimShell s({"classU", {}, 150, 20});
        s.app->Settings().newPeriodic = true;
        CVellDoc* doc = s.app->OnFileNew();
        ASSERT_NE(doc, nullptr);
        held = doc->Record()->pdl.ReadingCount();
        ASSERT_GT(held, 20);
        s.app->saveFileNamePrompt = [&](const QString&) { return path; };
        ASSERT_TRUE(s.app->DoSave(*doc, true));
    }
    // The instrument leaves the link after 40 replies, in the middle of the log.
    CSimShell s({"classU", {"disconnect:40"}, 150, 20});
    CVellDoc* doc = s.app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    const std::vector<uint8_t> before = BuildDocumentImage(*doc->Record());
    s.messages.answers = {MsgAnswer::Ok};
    s.Frame().RunCommand(cmd::kUpdatePeriodic);
    ASSERT_EQ(s.messages.shown.size(), 1u);
    const std::string& question = s.messages.shown[0];
    EXPECT_EQ(question.rfind(kAskPartial, 0), 0u) << question;
    ASSERT_EQ(s.Documents(), 2u) << question;

    // The document is as it was: same log, same file, not modified.
    EXPECT_EQ(BuildDocumentImage(*doc->Record()), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->PathName(), QFileInfo(path).absoluteFilePath());

    CChildFrame* opened = s.Frame().ActiveChild();
    ASSERT_NE(opened, nullptr);
    CVellDoc& partial = opened->Document();
    ASSERT_NE(&partial, doc);
    const int got = partial.Record()->pdl.ReadingCount();
    EXPECT_GT(got, 0);
    EXPECT_LT(got, held);
    const std::string expected = Format("The document's log of %d readings would be replaced by %d reading%s.", held,
                                        got, got == 1 ? "" : "s");
    EXPECT_NE(question.find(expected), std::string::npos) << question << "\n" << expected;
    EXPECT_EQ(partial.Title(), QString::fromStdString(Format("p%08d DATA DOWNLOAD INCOMPLETE", int(s.Serial()))));
    EXPECT_TRUE(partial.IsModified());
    EXPECT_TRUE(partial.PathName().isEmpty());
    EXPECT_EQ(opened->CurrentPage(), cmd::kPagePeriodic);
    EXPECT_NE(partial.Record()->incompleteFlags & kIncompletePeriodic, 0u);
}

TEST(UpdateSafety, UpdatesAskForTheDocumentsOwnInstrument)
{
    CTestShell s;
    s.Start();
    auto record = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*record, 10, 10);
    const int64_t serial = record->general.serialNumber;
    CChildFrame* child = s.app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
    child->OnUpdateGeneral();
    child->OnUpdatePeriodic();
    child->OnUpdateSession();
    EXPECT_EQ(s.runner.expectedSerials, (std::vector<int64_t>{serial, serial, serial}));
}

// Another instrument on the port: its replies never reach the document, the user is told
// which instrument answered and may open it as a document of its own.
TEST(UpdateSafety, AnotherInstrumentOnThePortChangesNothing)
{
    CSimShell s({"classU", {}, 25, 12});
    s.app->Settings().newSession = true;
    s.app->Settings().newPeriodic = true;
    CVellDoc* doc = s.app->OnFileNew();
    ASSERT_NE(doc, nullptr);
    CChildFrame* child = s.Frame().ActiveChild();
    ASSERT_NE(child, nullptr);
    doc->SetModifiedFlag(false);
    const std::vector<uint8_t> before = BuildDocumentImage(*doc->Record());
    const QString title = doc->Title();
    const uint32_t own = s.Serial();

    // Another instrument of the same class and model takes its place on the link.
    s.server->WithModel([](sim::CInstrumentModel& m) { m.reads[vidi::cmd::kIdentify][11] ^= 0x5A; });
    const uint32_t other = s.Serial();
    ASSERT_NE(other, own);
    s.server->ClearReceived();

    for (const int command : {cmd::kUpdateGeneral, cmd::kUpdatePeriodic, cmd::kUpdateSession}) {
        s.messages.shown.clear();
        s.messages.answers = {MsgAnswer::No};
        s.Frame().RunCommand(command);
        ASSERT_EQ(s.messages.shown.size(), 1u) << command;
        const std::string& text = s.messages.shown[0];
        EXPECT_NE(text.find(Format("The instrument on the port is p%08d", int(other))), std::string::npos) << text;
        EXPECT_NE(text.find(Format("p%08d", int(own))), std::string::npos) << text;
        EXPECT_EQ(BuildDocumentImage(*doc->Record()), before) << command;
        EXPECT_FALSE(doc->IsModified()) << command;
        EXPECT_EQ(doc->Title(), title) << command;
        EXPECT_EQ(s.Documents(), 1u);
    }
    // Nothing of either log was asked for: the check comes first.
    for (const sim::CReceived& r : s.server->Received()) {
        EXPECT_NE(r.code, vidi::cmd::kReadPeriodic) << r.Text();
        EXPECT_NE(r.code, vidi::cmd::kReadSession) << r.Text();
    }

    // A settings write from a page goes the same way: nothing is sent to the other instrument.
    s.server->ClearReceived();
    s.messages.shown.clear();
    s.messages.answers = {MsgAnswer::No};
    CAlarmSetDlg write(s.app->PortManager());
    EXPECT_EQ(child->RunOnInstrument(write), pages::RunResult::OtherInstrument);
    EXPECT_EQ(s.messages.shown.size(), 1u);
    for (const sim::CReceived& r : s.server->Received()) EXPECT_EQ(r.code, vidi::cmd::kIdentify) << r.Text();
    EXPECT_EQ(BuildDocumentImage(*doc->Record()), before);

    // Yes opens the instrument on the port as a new document.
    s.messages.shown.clear();
    s.messages.answers = {MsgAnswer::Yes};
    s.Frame().RunCommand(cmd::kUpdateGeneral);
    QTRY_COMPARE_WITH_TIMEOUT(s.Documents(), size_t(2), 20000);
    CChildFrame* opened = s.Frame().ActiveChild();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Document().Record()->general.serialNumber, other);
    EXPECT_EQ(BuildDocumentImage(*doc->Record()), before);
}

} // namespace
} // namespace vidi::shell::test
