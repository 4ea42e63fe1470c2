/*
 * Keeps a text list of document paths, one per line, and later replays them into a register.
 * Adding and removing both go through Edit, which holds a lock file while it reads, changes and
 * replaces the list. RecordInto works on a snapshot read without that lock and afterwards removes
 * just the entries it has dealt with, so paths added meanwhile by another program stay. Files
 * directly in the "pending" folder belong to this class and are deleted once recorded or dropped;
 * other listed files are left alone.
 */
#include "fleet/pending_documents.h"

#include "data/format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace vidi::fleet {
namespace {

QString ListPath(const std::string& folder) { return QDir(QString::fromStdString(folder)).filePath(QStringLiteral("fleet-pending.txt")); }
QString CopyFolder(const std::string& folder) { return QDir(QString::fromStdString(folder)).filePath(QStringLiteral("pending")); }

// A list that cannot be opened, as before the first entry is written, reads as empty.
std::vector<std::string> ReadList(const QString& path)
{
    std::vector<std::string> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    // The text ends in a newline, so "a\nb\n" splits into "a", "b" and an empty piece, which must
    // not become a path. Trimming serves the test alone; the path keeps its own blanks.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out.push_back(line.toStdString());
    return out;
}

} // namespace

CPendingDocuments::CPendingDocuments(std::string folder) : m_folder(std::move(folder)) {}

std::string CPendingDocuments::DefaultPendingFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Ardentec/Sentrova Vidi")).toStdString();
}

std::vector<std::string> CPendingDocuments::List() const { return ReadList(ListPath(m_folder)); }

bool CPendingDocuments::IsCopy(const std::string& path) const
{
    // Compares the file's parent folder with the copy folder as absolute path text, so a file in a
    // deeper subfolder does not count as a copy.
    return QFileInfo(QString::fromStdString(path)).absolutePath() == QFileInfo(CopyFolder(m_folder)).absoluteFilePath();
}

// Removes first and then appends what is not yet listed, which keeps the oldest entry in front.
// Paths are compared as exact text.
bool CPendingDocuments::Edit(const std::vector<std::string>& add, const std::vector<std::string>& remove, std::string& error)
{
    // The folder must exist before the lock file can be created in it.
    if (!QDir().mkpath(QString::fromStdString(m_folder))) {
        error = "cannot create the folder " + m_folder;
        return false;
    }
    // The desktop program and the command-line tool may both edit the list.
    QLockFile lock(ListPath(m_folder) + QStringLiteral(".lock"));
    // Waits up to five seconds. The lock is held until the function returns, so the read and the
    // write below form one step for other programs.
    if (!lock.tryLock(5000)) {
        error = "the list of documents waiting for the fleet register is locked by another program";
        return false;
    }
    std::vector<std::string> list = ReadList(ListPath(m_folder));
    std::erase_if(list, [&](const std::string& p) { return std::find(remove.begin(), remove.end(), p) != remove.end(); });
    for (const std::string& p : add)
        if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
    // QSaveFile replaces the old list only on commit, so a failed write leaves the previous list
    // whole.
    QSaveFile file(ListPath(m_folder));
    QByteArray text;
    for (const std::string& p : list) text += QByteArray::fromStdString(p) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = "cannot write " + ListPath(m_folder).toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

bool CPendingDocuments::AddFile(const std::string& documentPath, std::string& error)
{
    // Stored as an absolute path, because a later run may have another working directory.
    return Edit({QFileInfo(QString::fromStdString(documentPath)).absoluteFilePath().toStdString()}, {}, error);
}

bool CPendingDocuments::AddCopy(const std::vector<uint8_t>& bytes, uint32_t serial, std::string& error)
{
    const QString folder = CopyFolder(m_folder);
    if (!QDir().mkpath(folder)) {
        error = "cannot create the folder " + folder.toStdString();
        return false;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Serial 1234 gives a name starting "p00001234-", followed by the UTC time to the millisecond,
    // which keeps several downloads of one instrument apart.
    const QString path = QDir(folder).filePath(QString::fromStdString(Format("p%08u-", serial)) + stamp + QStringLiteral(".qvd"));
    QSaveFile file(path);
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    if (!Edit({path.toStdString()}, {}, error)) {
        // A copy that is not on the list would never be recorded or deleted, so it goes again.
        QFile::remove(path);
        return false;
    }
    return true;
}

CPendingDocuments::CCatchUp CPendingDocuments::RecordInto(CFleetRegister& reg)
{
    CCatchUp out;
    // No lock is held during the imports; Edit rereads the list when the finished entries are
    // taken off.
    const std::vector<std::string> waiting = List();
    std::vector<std::string> done;
    size_t i = 0;
    for (; i < waiting.size(); ++i) {
        const std::string& path = waiting[i];
        if (!QFile::exists(QString::fromStdString(path))) {
            ++out.dropped;
            done.push_back(path);
            continue;
        }
        const bool copy = IsCopy(path);
        // Cleared for each document, because an empty error after a failed import is what tells a
        // bad document from a failing register. A stale message would end the loop at a merely
        // unreadable file.
        reg.SetError({});
        CImportResult r;
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            r.error = file.errorString().toStdString();
        } else {
            const QByteArray all = file.readAll();
            const std::vector<uint8_t> bytes(all.begin(), all.end());
            // A copy is recorded without a path, since its file is deleted below.
            r = copy ? ImportDocumentBytes(reg, bytes, {}) : RecordSavedDocument(reg, path, bytes);
        }
        if (r.ok) {
            ++out.recorded;
        } else if (reg.Error().empty()) {
            ++out.dropped; // unreadable or not a document: the register could never take it
        } else {
            out.error = r.error;
            break;
        }
        done.push_back(path);
    }
    // The entry that stopped the loop still counts: with five waiting and a failure at index 2,
    // two are done and three are left.
    out.left = int(waiting.size() - i);
    std::string error;
    // Copies are deleted only after the list no longer names them. If the edit fails they stay on
    // disk and are tried again next time.
    if (!done.empty() && Edit({}, done, error)) {
        for (const std::string& p : done)
            if (IsCopy(p)) QFile::remove(QString::fromStdString(p));
    } else if (!done.empty() && out.error.empty()) {
        out.error = error;
    }
    return out;
}

} // namespace vidi::fleet
