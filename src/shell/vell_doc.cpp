/*
 * Keeps one instrument record in step with the file it came from, the window title and the
 * modified flag. Opening and saving go through OpenDocument and SaveDocument, and the document's
 * own state changes only after these succeed. SetTitle and SetModifiedFlag emit their signals only
 * on a real change, so callers may set the same value repeatedly.
 */
#include "shell/vell_doc.h"

#include "data/format.h"
#include "document/document_file.h"
#include "document/partial_data.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace vidi::shell {

namespace {

// A window title names at most this many missing replies and counts the rest.
constexpr size_t kTitleNoteReplies = 2;

// Wait cursor for the time of a file operation.
class CWaitCursor {
public:
    // Override cursors need a GUI application, so nothing is set under a plain QCoreApplication or
    // none. Qt stacks these cursors, so the destructor makes the same test to keep each set paired
    // with one restore.
    CWaitCursor() { if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace

CVellDoc::CVellDoc(std::unique_ptr<CSentrova> record, QObject* parent) : QObject(parent), m_record(std::move(record)) {}

CVellDoc::~CVellDoc() = default;

bool CVellDoc::OnOpenDocument(const QString& path, std::string* reason)
{
    // Reading into a separate record means a failed read leaves the present record, path and title
    // as they were.
    auto record = std::make_unique<CSentrova>();
    CFileResult result;
    {
        CWaitCursor wait;
        result = OpenDocument(QFile::encodeName(path).toStdString(), *record);
    }
    if (!result.ok) {
        if (reason) *reason = result.reason;
        return false;
    }
    m_record = std::move(record);
    m_path = QFileInfo(path).absoluteFilePath();
    // The path and note are set before SetTitle, so a slot on titleChanged already reads the new
    // values.
    m_partialNote = QString::fromStdString(PartialDataNote(*m_record, kTitleNoteReplies));
    SetTitle(QFileInfo(path).fileName());
    SetModifiedFlag(false);
    return true;
}

bool CVellDoc::OnSaveDocument(const QString& path, std::string* reason)
{
    if (!m_record) return false;
    CFileResult result;
    {
        CWaitCursor wait;
        result = SaveDocument(QFile::encodeName(path).toStdString(), *m_record);
    }
    if (!result.ok) {
        if (reason) *reason = result.reason;
        return false;
    }
    // Raised only after a successful write, so HasOldFormat stays true when saving an old file
    // fails.
    m_record->formatVersion = kFormatVersion257;
    m_path = QFileInfo(path).absoluteFilePath();
    m_partialNote = QString::fromStdString(PartialDataNote(*m_record, kTitleNoteReplies));
    SetTitle(QFileInfo(path).fileName());
    SetModifiedFlag(false);
    return true;
}

bool CVellDoc::OnOpenRecovered(const QString& path, std::string* reason)
{
    if (!OnOpenDocument(path, reason)) return false;
    // With no path, SaveAsProposal offers a name built from the serial number instead of the
    // recovery file.
    m_path.clear();
    m_partialNote.clear();
    SetTitle(QString::fromStdString(Format("p%08d recovered", static_cast<int>(m_record->general.serialNumber))));
    SetModifiedFlag(true);
    return true;
}

void CVellDoc::SetModifiedFlag(bool modified)
{
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void CVellDoc::SetTitle(const QString& title)
{
    if (m_title == title) return;
    m_title = title;
    emit titleChanged(title);
}

void CVellDoc::RefreshPartialNote()
{
    const QString note = m_record ? QString::fromStdString(PartialDataNote(*m_record, kTitleNoteReplies)) : QString();
    if (note == m_partialNote) return;
    m_partialNote = note;
    // The title text itself is unchanged, so SetTitle would return early; emitting directly makes
    // listeners fetch the new note.
    emit titleChanged(m_title);
}

void CVellDoc::SetDownloadTitle()
{
    if (!m_record) return;
    // Serial 1234 gives "p00001234".
    std::string title = Format("p%08d", static_cast<int>(m_record->general.serialNumber));
    if (m_record->incompleteFlags != 0) title += " DATA DOWNLOAD INCOMPLETE";
    SetTitle(QString::fromStdString(title));
}

QString CVellDoc::SaveAsProposal(const QString& directory) const
{
    if (!m_path.isEmpty()) return m_path;
    const int serial = m_record ? static_cast<int>(m_record->general.serialNumber) : 0;
    return QDir(directory).filePath(QString::fromStdString(Format("p%08d.qvd", serial)));
}

} // namespace vidi::shell
