/*
 * Drives saving, opening, closing and dropping of documents through the application, with real
 * files in a temporary folder and scripted answers to its questions. DocShell starts the
 * application and stands in for the save dialog. A test sets messages.answers and saveAnswer
 * first, makes the call that asks, then checks messages.shown, proposals and the child windows.
 * Records are filled by FillSampleRecord and reach the application either in a modified document
 * from Downloaded or as a file written beforehand.
 */
#include "fakes.h"

#include "data/format.h"
#include "document/document_file.h"
#include "document/document_image.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace vidi::shell::test {
namespace {

struct DocShell : CTestShell {
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(name); }
    std::string saveAnswer;
    DocShell()
    {
        Start();
        app.saveFileNamePrompt = [this](const QString& proposal) {
            proposals << proposal;
            // An empty saveAnswer returns a null name, as a cancelled file dialog does; a set one
            // is placed inside the temporary folder, so "new.qvd" never lands in the working
            // directory.
            return saveAnswer.empty() ? QString() : dir.filePath(QString::fromStdString(saveAnswer));
        };
    }
    QStringList proposals;
    // The document has unsaved changes and no file behind it, so saving has to ask for a name and
    // closing has to ask about the changes.
    CChildFrame* Downloaded(int periodic = 60, int session = 30)
    {
        auto record = std::make_unique<CSentrova>();
        sim::FillSampleRecord(*record, periodic, session);
        auto doc = std::make_unique<CVellDoc>(std::move(record));
        doc->SetDownloadTitle();
        doc->SetModifiedFlag();
        return app.MainFrame()->AddDocument(std::move(doc));
    }
};

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile file(path);
    // A failed assertion returns from this helper only and the calling test runs on. The file is
    // closed when it goes out of scope, so the bytes are on disk before the caller opens it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

TEST(VellDoc, SaveAsProposesTheSerialNumberAndOpenGivesTheSameRecord)
{
    DocShell s;
    CChildFrame* child = s.Downloaded();
    CVellDoc& doc = child->Document();
    const int serial = static_cast<int>(doc.Record()->general.serialNumber);
    // Eight digits padded with zeros: serial number 909090 gives p00909090.qvd.
    const std::string name = Format("p%08d.qvd", serial);
    s.saveAnswer = name;
    ASSERT_TRUE(s.app.DoSave(doc, false)); // no file yet: Save asks like Save As
    ASSERT_EQ(s.proposals.size(), 1);
    EXPECT_TRUE(s.proposals[0].endsWith(QString::fromStdString("/" + name)));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Title().toStdString(), name);
    EXPECT_EQ(s.app.RecentFiles().Files().front(), s.Path(name.c_str()).toStdString());

    // Nothing was written under this name, so opening returns null and reports the full path.
    CVellDoc* opened = s.app.OpenDocumentFile(s.Path("other.qvd"));
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(s.messages.shown.back(), "Could not read " + s.Path("other.qvd").toStdString());

    // A copy has another path, so it opens as a second document read from disk and can be compared
    // with the record still in memory.
    QFile::copy(s.Path(name.c_str()), s.Path("copy.qvd"));
    opened = s.app.OpenDocumentFile(s.Path("copy.qvd"));
    ASSERT_NE(opened, nullptr);
    const CSentrova& a = *doc.Record();
    const CSentrova& b = *opened->Record();
    EXPECT_EQ(b.instrumentClass, a.instrumentClass);
    EXPECT_EQ(b.instrumentId, a.instrumentId);
    EXPECT_EQ(b.general.serialNumber, a.general.serialNumber);
    EXPECT_EQ(b.pdl.Items(), a.pdl.Items());
    EXPECT_EQ(b.Sessions().size(), a.Sessions().size());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(b.sensors[i].gasName, a.sensors[i].gasName);
    EXPECT_EQ(opened->Title(), "copy.qvd");
    EXPECT_FALSE(opened->IsModified());
    EXPECT_EQ(s.app.MainFrame()->Children().size(), 2);
    // Opening the same file again brings its window forward instead.
    EXPECT_EQ(s.app.OpenDocumentFile(s.Path("copy.qvd")), opened);
    EXPECT_EQ(s.app.MainFrame()->Children().size(), 2);
}

TEST(VellDoc, DamagedFilesAndWriteFailuresAreReported)
{
    DocShell s;
    WriteFile(s.Path("junk.qvd"), {0x1F, 0x8B, 0x08, 0x00, 0x01, 0x02});
    EXPECT_EQ(s.app.OpenDocumentFile(s.Path("junk.qvd")), nullptr);
    EXPECT_EQ(s.messages.shown.back(), "Could not read " + s.Path("junk.qvd").toStdString());
    EXPECT_TRUE(s.app.MainFrame()->Children().isEmpty());

    CChildFrame* child = s.Downloaded(5, 5);
    // The folder does not exist, so the write fails after the name was accepted. The document must
    // stay modified, or closing it would drop the data without a question.
    s.saveAnswer = "no-such-dir/x.qvd";
    EXPECT_FALSE(s.app.DoSave(child->Document(), true));
    EXPECT_EQ(s.messages.shown.back().rfind("Failed to save document.", 0), 0u);
    EXPECT_TRUE(child->Document().IsModified());
}

TEST(VellDoc, ClosingAnOlderFileOffersTheNewFormat)
{
    DocShell s;
    CSentrova saved;
    sim::FillSampleRecord(saved, 20, 20);
    // Turns a current image into an older one: one byte is taken out, another cleared, and the
    // length in the first four bytes rewritten, lowest byte first. The length is taken after the
    // erase so that it matches the shorter image; 0x1234 would be stored as 34 12 00 00.
    std::vector<uint8_t> old = BuildDocumentImage(saved);
    old.erase(old.begin() + 8);
    old[4] = 0x00;
    const uint32_t length = static_cast<uint32_t>(old.size());
    for (int i = 0; i < 4; ++i) old[size_t(i)] = static_cast<uint8_t>(length >> (8 * i));
    WriteFile(s.Path("old.qvd"), CompressDocument(old));

    CVellDoc* doc = s.app.OpenDocumentFile(s.Path("old.qvd"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Record()->instrumentClass, 'U');
    // Yes accepts the new format, and the save prompt that follows takes its name from saveAnswer.
    s.messages.answers = {MsgAnswer::Yes};
    s.saveAnswer = "new.qvd";
    ASSERT_TRUE(s.app.MainFrame()->CloseAllDocuments());
    EXPECT_EQ(s.messages.shown.back(), "File format has changed\n\nSave this file with the new format?");
    CSentrova reopened;
    ASSERT_TRUE(OpenDocument(s.Path("new.qvd").toStdString(), reopened).ok);
    EXPECT_EQ(reopened.formatVersion, kFormatVersion257);
    EXPECT_EQ(reopened.instrumentId, saved.instrumentId);
}

TEST(MainFrame, ClosingAsksAboutUnsavedDocuments)
{
    DocShell s;
    // The serial number is copied now because the record goes away with its window.
    const uint32_t serial = s.Downloaded(5, 5)->Document().Record()->general.serialNumber;
    std::vector<uint32_t> closed;
    QObject::connect(&s.app, &CVellApp::documentClosed, [&](uint32_t n) { closed.push_back(n); });
    s.messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(s.app.MainFrame()->close());
    EXPECT_EQ(s.app.MainFrame()->Children().size(), 1);
    EXPECT_EQ(s.messages.shown.back().rfind("Save changes to p", 0), 0u);
    bool closing = false;
    QObject::connect(s.app.MainFrame(), &CMainFrame::closing, [&] { closing = true; });
    s.messages.answers = {MsgAnswer::No};
    EXPECT_TRUE(s.app.MainFrame()->close());
    EXPECT_TRUE(closing);
    // Deferred deletions wait for an event loop, which does not run here. Without this call
    // documentClosed could still be outstanding when the list is compared.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, std::vector<uint32_t>{serial});
}

TEST(MainFrame, DroppedFilesOpen)
{
    DocShell s;
    CSentrova record;
    sim::FillSampleRecord(record, 10, 10);
    // Written straight to disk without a window, so the one child counted at the end can only come
    // from the drop.
    ASSERT_TRUE(SaveDocument(s.Path("dropped.qvd").toStdString(), record).ok);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(s.Path("dropped.qvd"))});
    s.app.MainFrame()->show();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The events are sent directly and handled before sendEvent returns, so the results can be
    // checked at once.
    QApplication::sendEvent(s.app.MainFrame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.app.MainFrame(), &drop);
    ASSERT_EQ(s.app.MainFrame()->Children().size(), 1);
    EXPECT_EQ(s.app.MainFrame()->Children().first()->Document().Title(), "dropped.qvd");
}

} // namespace
} // namespace vidi::shell::test
