#include "fakes.h"

#include "data/format.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

namespace vidi::shell::test {
namespace {

struct NewShell : CTestShell {
    std::vector<std::vector<uint8_t>> buffersShown;
    NewShell()
    {
        Start();
        app.showUnknownReply = [this](const uint8_t* data, size_t length) { buffersShown.emplace_back(data, data + length); };
        // The instrument: a complete sample record for the general information.
        runner.action = [](TransferKind kind, CSentrova& record) {
            if (kind == TransferKind::GeneralInformation) sim::FillSampleRecord(record, 0, 0);
        };
    }
    size_t Documents() const { return size_t(app.MainFrame()->Children().size()); }
};

TEST(FileNew, ACompleteDownloadOpensTheGeneralInformation)
{
    NewShell s;
    std::vector<CVellDoc*> opened;
    QObject::connect(&s.app, &CVellApp::documentOpened, [&](CVellDoc* d) { opened.push_back(d); });
    CVellDoc* doc = s.app.OnFileNew();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Title().toStdString(), Format("p%08d", int(doc->Record()->general.serialNumber)));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(s.runner.kinds, std::vector<TransferKind>{TransferKind::GeneralInformation});
    EXPECT_EQ(s.app.MainFrame()->ActiveChild()->CurrentPage(), cmd::kPageGeneral);
    EXPECT_EQ(opened, std::vector<CVellDoc*>{doc});
    EXPECT_TRUE(s.messages.shown.empty());
    EXPECT_FALSE(s.port.IsOpen());
}

TEST(FileNew, DatalogsFollowTheSettings)
{
    NewShell s;
    s.app.Settings().newSession = true;
    s.app.Settings().newPeriodic = true;
    ASSERT_NE(s.app.OnFileNew(), nullptr);
    EXPECT_EQ(s.runner.kinds, (std::vector<TransferKind>{TransferKind::GeneralInformation, TransferKind::SessionDatalog,
                                                          TransferKind::PeriodicDatalog}));
    // Class 3 keeps no periodic log.
    NewShell old;
    old.app.Settings().newPeriodic = true;
    old.runner.action = [](TransferKind kind, CSentrova& record) {
        if (kind == TransferKind::GeneralInformation) {
            sim::FillSampleRecord(record, 0, 0);
            record.instrumentClass = '3';
        }
    };
    ASSERT_NE(old.app.OnFileNew(), nullptr);
    EXPECT_EQ(old.runner.kinds, std::vector<TransferKind>{TransferKind::GeneralInformation});
    EXPECT_EQ(old.messages.shown, std::vector<std::string>{"Periodic Datalog is not available for this instrument"});
}

TEST(FileNew, UnknownClassShowsTheBufferAndNoDocument)
{
    NewShell s;
    const std::vector<uint8_t> reply = {0x66, 0x01, 0x00, 0x41, 0x7F, 0x20, 0x30, 0x31, 0xFF, 0x0A, 0x61, 0x62, 0x63, 0x64};
    s.runner.action = [&](TransferKind, CSentrova& record) {
        record.Buffer(BufferId::Unknown).AddCopy(uint8_t(reply.size()), reply.data());
    };
    s.app.Settings().newSession = true;
    EXPECT_EQ(s.app.OnFileNew(), nullptr);
    EXPECT_EQ(s.buffersShown, std::vector<std::vector<uint8_t>>{reply});
    EXPECT_EQ(s.Documents(), 0u);
    EXPECT_EQ(s.runner.kinds.size(), 1u); // no datalog for an abandoned download
}

TEST(FileNew, FailuresAndPartialDownloads)
{
    struct Case {
        const char* name;
        CTransferOutcome outcome;
        uint32_t flags;
        float firmware;
        std::deque<MsgAnswer> answers;
        std::vector<std::string> messages;
        bool document;
    } cases[] = {
        {"no reply", {false, false, true}, kIncompleteGeneral, 3.0f, {}, {"Unable To Read Instrument Data"}, false},
        {"partial, kept", {true, false, false}, kIncompleteGeneral, 3.0f, {MsgAnswer::Ok},
         {"Data Download Incomplete\nDisplay Partial Data?"}, true},
        {"partial, dropped", {true, false, false}, kIncompleteGeneral, 3.0f, {MsgAnswer::Cancel},
         {"Data Download Incomplete\nDisplay Partial Data?"}, false},
        {"cancelled", {false, true, false}, kIncompleteGeneral, 3.0f, {MsgAnswer::Ok},
         {"Data Download Incomplete\nDisplay Partial Data?"}, true},
        {"old firmware", {true, false, false}, 0, 1.99f, {}, {"Instrument Firmware needs to be greater than 2.00"}, false},
        {"firmware 2.00", {true, false, false}, 0, 2.0f, {}, {}, true},
        {"firmware unknown", {true, false, false}, 0, 0.0f, {}, {}, true},
    };
    for (const Case& c : cases) {
        NewShell s;
        s.runner.outcome = c.outcome;
        s.runner.action = [&c](TransferKind, CSentrova& record) {
            sim::FillSampleRecord(record, 0, 0);
            record.incompleteFlags = c.flags;
            record.general.firmware = c.firmware;
        };
        s.messages.answers = c.answers;
        CVellDoc* doc = s.app.OnFileNew();
        EXPECT_EQ(doc != nullptr, c.document) << c.name;
        EXPECT_EQ(s.Documents(), c.document ? 1u : 0u) << c.name;
        EXPECT_EQ(s.messages.shown, c.messages) << c.name;
        if (doc && c.flags) {
            EXPECT_TRUE(doc->Title().endsWith(" DATA DOWNLOAD INCOMPLETE")) << c.name;
        }
        EXPECT_FALSE(s.port.IsOpen()) << c.name;
    }
}

TEST(FileNew, APortThatWillNotOpenEndsIt)
{
    NewShell s;
    s.port.workingPort = 0;
    EXPECT_EQ(s.app.OnFileNew(), nullptr);
    EXPECT_TRUE(s.runner.kinds.empty());
    EXPECT_EQ(s.messages.shown, std::vector<std::string>{"Unable to open COM Port 1. Error code: 2"});
}

} // namespace
} // namespace vidi::shell::test
