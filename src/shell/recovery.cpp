/*
 * Saves copies of documents under time-stamped names in one folder and lists what is there. Keep
 * makes the folder, derives a free file name and saves through SaveDocument; Kept reads the folder
 * afresh on each call, so no list has to be maintained in memory.
 */
#include "shell/recovery.h"

#include "data/sentrova.h"
#include "document/document_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vidi::shell {

QString CRecoveryFolder::DefaultFolder()
{
    // Qt builds this location from the application and organisation names, so those must be set
    // before the call.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("recovery");
}

QString CRecoveryFolder::Keep(const CSentrova& record, const QString& name, std::string& reason) const
{
    if (!QDir().mkpath(m_folder)) {
        reason = "cannot create the folder " + m_folder.toStdString();
        return {};
    }
    // Only the last part of the path is used, so the copy lands in the recovery folder wherever
    // the document came from.
    QString base = QFileInfo(name).fileName();
    if (base.endsWith(".qvd", Qt::CaseInsensitive)) base.chop(4);
    // Covers an untitled document, and also a name that was nothing but ".qvd".
    if (base.isEmpty()) base = "document";
    base += QDateTime::currentDateTime().toString("-yyyyMMdd-HHmmss");
    const QDir dir(m_folder);
    QString path = dir.filePath(base + ".qvd");
    // Counting starts at 2: if "p1-20260102-030405.qvd" exists, "p1-20260102-030405-2.qvd" is
    // tried next, and so on until a name is free.
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("%1-%2.qvd").arg(base).arg(n));
    CSentrova copy = record; // saving marks the record's format; the document's stays as it is
    const CFileResult result = SaveDocument(QFile::encodeName(path).toStdString(), copy);
    if (!result.ok) {
        reason = result.reason;
        return {};
    }
    return path;
}

QStringList CRecoveryFolder::Kept() const
{
    QStringList files;
    const QDir dir(m_folder);
    // QDir::Time alone puts the newest first; Reversed turns that round. A missing folder simply
    // gives an empty list.
    for (const QFileInfo& info : dir.entryInfoList({"*.qvd"}, QDir::Files, QDir::Time | QDir::Reversed))
        files << info.absoluteFilePath();
    return files;
}

} // namespace vidi::shell
