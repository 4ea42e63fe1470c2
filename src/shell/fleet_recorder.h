// The desktop program's side of the fleet register: downloads and saved documents are
// recorded on a worker thread with its own connection, so a slow or locked register never
// holds up the window. A register that cannot be written costs neither the download nor
// the document: the document waits in the pending list (fleet/pending_documents.h), the
// user is told once, and the next start records it.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vidi {
class CSentrova;
class IMessages;
} // namespace vidi

namespace vidi::shell {

class CFleetRecorder : public QObject {
    Q_OBJECT
public:
    // `location` gives the register chosen now (a file or a postgresql:// URI).
    CFleetRecorder(std::function<std::string()> location, IMessages& messages, QObject* parent = nullptr);
    ~CFleetRecorder() override;

    // The folder of the pending list (tests point it at a scratch folder).
    void SetPendingFolder(const std::string& folder) { m_pendingFolder = folder; }
    const std::string& PendingFolder() const { return m_pendingFolder; }
    // How long a SQLite writer waits for another program's write (default 5 s).
    void SetBusyTimeout(int milliseconds) { m_busyMs = milliseconds; }

    // At start: records the documents that wait, silently when all goes well.
    void CatchUp();
    // A download that took new data, not saved yet: a copy of `record` as it is now goes to
    // the worker, which works out what the register keeps and the bytes Save would write.
    void RecordDownload(const CSentrova& record);
    // A document was saved: the register learns its path (or records it when it lacks it).
    void RecordSaved(const QString& path);

    // Waits until the worker has finished and its results have been shown (tests, exit).
    void WaitForIdle();

signals:
    // One piece of work has ended (`ok` false: the register was not updated).
    void finished(bool ok);

private:
    struct CJob;
    void Run(std::shared_ptr<CJob> job);
    void Report(const std::shared_ptr<CJob>& job);

    std::function<std::string()> m_location;
    IMessages& m_messages;
    std::string m_pendingFolder;
    int m_busyMs = 5000;
    int m_running = 0;
    QThreadPool m_pool;
};

} // namespace vidi::shell
