// The program's documents: opening files, File, New from the instrument, saving, the
// recent-file list, the fleet register's record of each download, and the recovery folder
// (documents kept at an exit without questions, offered again at the next start).
#pragma once

#include "shell/documents.h"
#include "shell/settings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace vidi::shell {

class IApplication;
class ILinkController;

class CDocumentManager : public QObject, public IDocumentManager {
    Q_OBJECT
public:
    // `saveFileNamePrompt`, when set, replaces the Save As file dialog (tests);
    // `recoveryFolder` is where documents are kept at an exit without questions.
    CDocumentManager(IApplication& app, ILinkController& link,
                     const std::function<QString(const QString& proposal)>& saveFileNamePrompt,
                     const QString& recoveryFolder, QObject* parent = nullptr);

    CVellDoc* OpenDocumentFile(const QString& path) override;
    CVellDoc* OnFileNew() override;
    void PostFileNew() override;
    void OnFileOpen() override;
    bool DoSave(CVellDoc& doc, bool saveAs) override;
    const CRecentFileList& RecentFiles() const override { return m_recent; }
    CRecentFileList& RecentFiles() { return m_recent; }
    void RecordInRegister(CVellDoc& doc) override;
    void ShowPartialData(std::unique_ptr<CVellDoc> doc, int page) override;
    void NoteClosed(uint32_t serial) override;

    // The session manager's request before a logout: with interaction allowed, asks about
    // each document with unsaved changes (Yes / No / Cancel as closing does); without, keeps
    // them in the recovery folder. False when the user cancels (the logout should stop).
    bool CommitData(bool interactionAllowed);
    // Writes every document with unsaved changes (and not declined at a logout) to the
    // recovery folder; the number written.
    int KeepUnsavedDocuments();
    // At start: documents kept in the recovery folder are offered (Open / Discard). Open
    // shows each as an unsaved document and removes its file; Discard removes the files;
    // closing the box keeps them for the next start.
    void OfferRecoveredDocuments();

signals:
    void documentOpened(CVellDoc* doc);
    // A document window has closed; `serial` is its instrument's serial number.
    void documentClosed(uint32_t serial);

private:
    IApplication& m_app;
    ILinkController& m_link;
    const std::function<QString(const QString& proposal)>& m_saveFileNamePrompt;
    const QString& m_recoveryFolder;
    CRecentFileList m_recent;
    // Documents the user chose not to save at a logout: not kept in the recovery folder.
    QList<QPointer<CVellDoc>> m_declinedAtLogout;
};

} // namespace vidi::shell
