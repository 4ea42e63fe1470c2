/*
 * Turns files, downloads and recovered copies into document windows, and writes documents back to
 * disk. A new document starts in a unique_ptr; a raw pointer is taken from it, ownership passes to
 * the main window, and documentOpened goes out with the raw pointer. Downloads and partial data
 * enter the fleet register when they arrive, while a document opened from disk enters it only once
 * it is saved. At a logout CommitData notes the documents the user declined to save, and
 * KeepUnsavedDocuments skips those, so the questions have to come before the keeping.
 */
#include "shell/document_manager.h"

#include "data/format.h"
#include "pages/messages.h"
#include "shell/application.h"
#include "shell/fleet_recorder.h"
#include "shell/link_control.h"
#include "shell/main_window.h"
#include "shell/operation_runner.h"
#include "shell/recovery.h"
#include "shell/vell_doc.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace vidi::shell {

namespace {
// Two filters in Qt's syntax: the double semicolon separates them, and the first is the one
// selected when the dialog opens.
constexpr const char* kFileFilter = "Sentrova  Marovent (*.qvd);;All Files (*)";
}

// The prompt and the recovery folder are held as references, not copies, so both objects passed in
// must outlive this manager.
CDocumentManager::CDocumentManager(IApplication& app, ILinkController& link,
                                   const std::function<QString(const QString& proposal)>& saveFileNamePrompt,
                                   const QString& recoveryFolder, QObject* parent)
    : QObject(parent), m_app(app), m_link(link), m_saveFileNamePrompt(saveFileNamePrompt), m_recoveryFolder(recoveryFolder)
{
}

CVellDoc* CDocumentManager::OpenDocumentFile(const QString& path)
{
    // A file already open is brought to the front instead of being opened twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    IMainWindow* window = m_app.MainWindow();
    if (window) {
        for (CVellDoc* open : window->Documents()) {
            if (open->PathName() == absolute) {
                window->ActivateDocument(*open);
                return open;
            }
        }
    }
    auto doc = std::make_unique<CVellDoc>();
    if (!doc->OnOpenDocument(path)) {
        // A file that cannot be read leaves the recent list, so the menu does not offer it again;
        // the half-built document is destroyed on return.
        m_recent.Remove(absolute.toStdString());
        if (window) window->RebuildRecentFiles();
        m_app.Messages().Tell(Format("Could not read %s", QDir::toNativeSeparators(path).toLocal8Bit().constData()),
                              MsgIcon::None);
        return nullptr;
    }
    m_recent.Add(absolute.toStdString());
    CVellDoc* opened = doc.get();
    // Tells the link which instrument this document belongs to; NoteClosed takes the same serial
    // number back when the window closes.
    if (const CSentrova* record = opened->Record()) m_link.KnowInstrument(record->general.serialNumber);
    if (window) {
        window->ShowDocument(std::move(doc));
        window->RebuildRecentFiles();
    }
    emit documentOpened(opened);
    return opened;
}

// Returns nullptr when the link is closing, when there is no window, or when the operation ends
// without handing over a record.
CVellDoc* CDocumentManager::OnFileNew()
{
    // The link's new-connection download in the operation frame, with the document and its
    // window made here from what it hands over.
    IMainWindow* window = m_app.MainWindow();
    if (m_link.CloseRequested() || !window) return nullptr;
    CVellDoc* shown = nullptr;
    // The callback looks the window up again because it may have gone while the download ran. That
    // check comes before the record is moved, so when the callback returns false the caller still
    // holds its record.
    m_link.Operations().RunNewConnection(window->Widget(), [&](std::unique_ptr<CSentrova>& record, const std::string& title) {
        IMainWindow* target = m_app.MainWindow();
        if (!target) return false;
        auto doc = std::make_unique<CVellDoc>(std::move(record));
        doc->SetTitle(QString::fromStdString(title));
        // Set before the window appears: the data exists only in memory so far, and this flag is
        // what makes CommitData and KeepUnsavedDocuments consider the document.
        doc->SetModifiedFlag();
        shown = doc.get();
        target->ShowDocument(std::move(doc));
        emit documentOpened(shown);
        return true;
    });
    if (shown) RecordInRegister(*shown);
    return shown;
}

void CDocumentManager::PostFileNew()
{
    // A zero timer fires only when control is back in the event loop, after the current command
    // has returned. With this object as its context, the call is dropped if the manager is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { OnFileNew(); });
}

void CDocumentManager::OnFileOpen()
{
    IMainWindow* window = m_app.MainWindow();
    const QString path =
        QFileDialog::getOpenFileName(window ? window->Widget() : nullptr, "Open", QDir::currentPath(), kFileFilter);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

// CommitData stops the logout on a false result, so a cancelled dialog and a failed write must
// both return false.
bool CDocumentManager::DoSave(CVellDoc& doc, bool saveAs)
{
    IMainWindow* window = m_app.MainWindow();
    QString path = doc.PathName();
    if (saveAs || path.isEmpty()) {
        const QString proposal = doc.SaveAsProposal(QDir::currentPath());
        if (m_saveFileNamePrompt) {
            path = m_saveFileNamePrompt(proposal);
        } else {
            QFileDialog dialog(window ? window->Widget() : nullptr, "Save As", proposal, kFileFilter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix("qvd");
            dialog.selectFile(proposal);
            path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        }
        // An empty path means cancelled, whether it came from the prompt or from the dialog.
        if (path.isEmpty()) return false;
    }
    std::string reason;
    if (!doc.OnSaveDocument(path, &reason)) {
        std::string text = "Failed to save document.";
        if (!reason.empty()) text += "\n\n" + reason;
        m_app.Messages().Tell(text, MsgIcon::Error);
        return false;
    }
    // Reached only after a successful write, so neither the recent list nor the register gets a
    // path that was not saved.
    m_recent.Add(QFileInfo(path).absoluteFilePath().toStdString());
    if (IMainWindow* shown = m_app.MainWindow()) shown->RebuildRecentFiles();
    // The register keeps where each download is saved.
    if (!m_app.DemoRunning()) m_app.FleetRecorder().RecordSaved(QFileInfo(path).absoluteFilePath());
    return true;
}

void CDocumentManager::RecordInRegister(CVellDoc& doc)
{
    // Not while the demo instrument runs: it is no instrument of the fleet.
    if (!m_app.DemoRunning() && doc.Record()) m_app.FleetRecorder().RecordDownload(*doc.Record());
}

// Without a main window the document is destroyed on return, and nothing is announced or recorded.
void CDocumentManager::ShowPartialData(std::unique_ptr<CVellDoc> doc, int page)
{
    IMainWindow* window = m_app.MainWindow();
    if (!window) return;
    CVellDoc* opened = doc.get();
    window->ShowDocument(std::move(doc), page);
    emit documentOpened(opened);
    RecordInRegister(*opened);
}

void CDocumentManager::NoteClosed(uint32_t serial)
{
    m_link.ForgetInstrument(serial);
    emit documentClosed(serial);
}

int CDocumentManager::KeepUnsavedDocuments()
{
    IMainWindow* window = m_app.MainWindow();
    if (!window) return 0;
    const CRecoveryFolder folder(m_recoveryFolder);
    int kept = 0;
    for (CVellDoc* doc : window->Documents()) {
        // Skips documents that are unchanged, hold no record or were declined at the logout. A
        // QPointer turns null when its document is deleted, so a later document at the same
        // address is not mistaken for a declined one.
        if (!doc->IsModified() || !doc->Record() || m_declinedAtLogout.contains(QPointer<CVellDoc>(doc))) continue;
        // A document never saved gets a name from its serial number, padded to eight digits: 1234
        // gives p00001234.
        const QString name = doc->PathName().isEmpty()
                                 ? QString::fromStdString(Format("p%08d", static_cast<int>(doc->Record()->general.serialNumber)))
                                 : doc->PathName();
        std::string reason;
        // An empty result from Keep means failure; the loop then goes on, so one document that
        // cannot be kept does not cost the others.
        if (!folder.Keep(*doc->Record(), name, reason).isEmpty())
            ++kept;
        else // no window may open now: the reason goes where a session's messages go
            std::fprintf(stderr, "sentrova-vidi: %s could not be kept in %s: %s\n", name.toLocal8Bit().constData(),
                         m_recoveryFolder.toLocal8Bit().constData(), reason.c_str());
    }
    return kept;
}

bool CDocumentManager::CommitData(bool interactionAllowed)
{
    // Answers from an earlier logout that was cancelled must not count now, so each request starts
    // with an empty list.
    m_declinedAtLogout.clear();
    IMainWindow* window = m_app.MainWindow();
    if (!window) return true;
    if (!interactionAllowed) {
        KeepUnsavedDocuments();
        return true;
    }
    for (CVellDoc* doc : window->Documents()) {
        if (!doc->IsModified()) continue;
        const std::string text = "Save changes to " + doc->Title().toStdString() + "?";
        switch (m_app.Messages().Show(text, MsgIcon::Warning, MsgButtons::YesNoCancel)) {
        // Cancel ends the questions at once: later documents are not asked about, and those
        // already saved stay saved.
        case MsgAnswer::Cancel: return false;
        case MsgAnswer::Yes:
            if (!DoSave(*doc, false)) return false;
            break;
        default: m_declinedAtLogout << QPointer<CVellDoc>(doc); break;
        }
    }
    return true;
}

void CDocumentManager::OfferRecoveredDocuments()
{
    const QStringList kept = CRecoveryFolder(m_recoveryFolder).Kept();
    // When a signal is ending the program no question is asked, and the kept files stay for the
    // next start.
    if (kept.isEmpty() || m_app.QuittingBySignal()) return;
    std::string text = kept.size() == 1 ? "A document that was not saved when the program last ended was kept:\n"
                                        : "Documents that were not saved when the program last ended were kept:\n";
    for (const QString& file : kept) text += "\n    " + QFileInfo(file).fileName().toStdString();
    text += "\n\nOpen shows them as unsaved documents; Discard deletes them.";
    const MsgAnswer answer = m_app.Messages().Show(text, MsgIcon::Question, MsgButtons::OpenDiscard);
    if (answer == MsgAnswer::No) {
        for (const QString& file : kept) QFile::remove(file);
        return;
    }
    // Any answer other than Open or Discard, or a missing window, leaves the files untouched.
    if (answer != MsgAnswer::Yes || !m_app.MainWindow()) return;
    for (const QString& file : kept) {
        auto doc = std::make_unique<CVellDoc>();
        if (!doc->OnOpenRecovered(file)) {
            m_app.Messages().Tell(Format("Could not read %s", QDir::toNativeSeparators(file).toLocal8Bit().constData()),
                                  MsgIcon::None);
            // The unreadable file is not removed, so it is offered again at the next start, and
            // the remaining files are still opened.
            continue;
        }
        QFile::remove(file); // the document holds it now, unsaved
        CVellDoc* opened = doc.get();
        m_link.KnowInstrument(opened->Record()->general.serialNumber);
        m_app.MainWindow()->ShowDocument(std::move(doc));
        emit documentOpened(opened);
    }
}

} // namespace vidi::shell
