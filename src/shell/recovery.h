// Documents that could not be saved by the user before the program ended without questions
// (a quit signal, a logout that allows none): each is written to the recovery folder in the
// application data folder, atomically as Save writes, and the next start offers them.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace vidi {
class CSentrova;
}

namespace vidi::shell {

class CRecoveryFolder {
public:
    explicit CRecoveryFolder(QString folder) : m_folder(std::move(folder)) {}
    // "recovery" in the application data folder.
    static QString DefaultFolder();
    const QString& Path() const { return m_folder; }

    // Writes `record` as "NAME-YYYYMMDD-HHMMSS.qvd" (a number is added when that exists),
    // creating the folder when missing; NAME is `name` without ".qvd". The file written, or
    // empty with `reason`.
    QString Keep(const CSentrova& record, const QString& name, std::string& reason) const;
    // The documents kept, oldest first.
    QStringList Kept() const;

private:
    QString m_folder;
};

} // namespace vidi::shell
