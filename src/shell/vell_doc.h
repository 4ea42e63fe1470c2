// One open instrument: the document owns its instrument record, knows its file, title and
// modified flag, and saves or opens the .qvd file.
#pragma once

#include "data/sentrova.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace vidi::shell {

class CVellDoc : public QObject {
    Q_OBJECT
public:
    explicit CVellDoc(std::unique_ptr<CSentrova> record = nullptr, QObject* parent = nullptr);
    ~CVellDoc() override;

    CSentrova* Record() { return m_record.get(); }
    const CSentrova* Record() const { return m_record.get(); }

    // Reads `path` into a new record. On failure the record is discarded and `reason` says why.
    bool OnOpenDocument(const QString& path, std::string* reason = nullptr);
    // Reads a document kept in the recovery folder: it has no file of its own and is
    // unsaved, titled "p%08d recovered".
    bool OnOpenRecovered(const QString& path, std::string* reason = nullptr);
    // Writes the record to `path` (format version 257); clears the modified flag on success.
    bool OnSaveDocument(const QString& path, std::string* reason = nullptr);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title);
    // "p%08d" with the serial number, followed by " DATA DOWNLOAD INCOMPLETE" when any
    // incomplete flag of the record is set.
    void SetDownloadTitle();
    const QString& PathName() const { return m_path; }
    // What a document kept in a file can tell about an incomplete download ("general
    // information incomplete: no ..."), empty when nothing shows; the window title carries it.
    const QString& PartialNote() const { return m_partialNote; }
    // Works the note out again after the record changed (an update); titleChanged when it did.
    void RefreshPartialNote();

    // The file name Save As proposes: the document's own file, else "p%08d.qvd" with the
    // serial number in `directory`.
    QString SaveAsProposal(const QString& directory) const;
    // True for a file of the older format (version 256), which closing offers to convert.
    bool HasOldFormat() const { return m_record && m_record->formatVersion != kFormatVersion257; }

    int currentChart = -1; // command of the single-sensor chart shown, -1 otherwise

signals:
    void titleChanged(const QString& title);
    void modifiedChanged(bool modified);

private:
    std::unique_ptr<CSentrova> m_record;
    QString m_title;
    QString m_path;
    QString m_partialNote;
    bool m_modified = false;
};

} // namespace vidi::shell
