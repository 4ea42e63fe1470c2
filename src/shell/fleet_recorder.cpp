#include "shell/fleet_recorder.h"

#include "data/sentrova.h"
#include "document/document_file.h"
#include "document/document_image.h"
#include "fleet/fleet_import.h"
#include "fleet/pending_documents.h"
#include "fleet/record_facts.h"
#include "pages/messages.h"

#include <QCoreApplication>
#include <QFile>

namespace vidi::shell {

struct CFleetRecorder::CJob {
    enum Kind { CatchUp, Download, Saved } kind = CatchUp;
    std::string location, pendingFolder;
    int busyMs = 5000;
    // Download: a copy of the record (the worker makes the facts and the bytes Save would
    // write from it); Saved: the document's file.
    std::unique_ptr<CSentrova> record;
    std::string path;
    // Results.
    bool ok = false; // false: the register was not updated
    bool queued = false; // the document waits in the pending list
    std::string error, queueError, display;
    int recorded = 0, left = 0;
};

CFleetRecorder::CFleetRecorder(std::function<std::string()> location, IMessages& messages, QObject* parent)
    : QObject(parent), m_location(std::move(location)), m_messages(messages),
      m_pendingFolder(fleet::CPendingDocuments::DefaultPendingFolder())
{
    m_pool.setMaxThreadCount(1); // one piece of work at a time, in order
}

CFleetRecorder::~CFleetRecorder() { m_pool.waitForDone(); }

void CFleetRecorder::WaitForIdle()
{
    while (m_running > 0) {
        m_pool.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

void CFleetRecorder::CatchUp()
{
    if (fleet::CPendingDocuments(m_pendingFolder).Empty()) return; // nothing waits: no work, no noise
    auto job = std::make_shared<CJob>();
    job->kind = CJob::CatchUp;
    Run(job);
}

void CFleetRecorder::RecordDownload(const CSentrova& record)
{
    auto job = std::make_shared<CJob>();
    job->kind = CJob::Download;
    job->record = std::make_unique<CSentrova>(record);
    Run(job);
}

void CFleetRecorder::RecordSaved(const QString& path)
{
    auto job = std::make_shared<CJob>();
    job->kind = CJob::Saved;
    job->path = path.toStdString();
    Run(job);
}

namespace {

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path + ": " + file.errorString().toStdString();
        return false;
    }
    const QByteArray all = file.readAll();
    bytes.assign(all.begin(), all.end());
    return true;
}

} // namespace

void CFleetRecorder::Run(std::shared_ptr<CJob> job)
{
    job->location = m_location();
    job->pendingFolder = m_pendingFolder;
    job->busyMs = m_busyMs;
    ++m_running;
    m_pool.start([this, job] {
        fleet::CPendingDocuments pending(job->pendingFolder);
        fleet::CFleetRegister reg;
        reg.SetBusyTimeout(job->busyMs);
        const bool open = reg.Open(job->location);
        job->display = reg.Display().empty() ? job->location : reg.Display();
        if (job->kind == CJob::CatchUp) {
            if (!open) {
                job->error = reg.Error();
                job->left = int(pending.List().size());
            } else {
                const fleet::CPendingDocuments::CCatchUp r = pending.RecordInto(reg);
                job->recorded = r.recorded;
                job->left = r.left;
                job->error = r.error;
                job->ok = r.error.empty();
            }
        } else {
            const bool download = job->kind == CJob::Download;
            // A download is kept under the bytes Save would write, so that saving later finds
            // it again (made from the copy: the document's own format version stays).
            const std::vector<uint8_t> bytes = download ? CompressDocument(BuildDocumentImage(*job->record)) : std::vector<uint8_t>{};
            const uint32_t serial = download ? job->record->general.serialNumber : 0;
            fleet::CImportResult r;
            if (!open) {
                r.error = reg.Error();
            } else if (download) {
                r = fleet::ImportFacts(reg, fleet::CollectFacts(*job->record, job->record->incompleteFlags), {},
                                       fleet::Sha256Hex(bytes));
            } else if (std::vector<uint8_t> saved; ReadBytes(job->path, saved, r.error)) {
                r = fleet::RecordSavedDocument(reg, job->path, saved);
            }
            job->error = r.error;
            // A document the register could never take (no serial number) is no failure of
            // the register: nothing to tell, nothing to keep for later.
            job->ok = r.ok || (open && reg.Error().empty() && download);
            if (!job->ok)
                job->queued = download ? pending.AddCopy(bytes, serial, job->queueError)
                                       : pending.AddFile(job->path, job->queueError);
        }
        reg.Close();
        QMetaObject::invokeMethod(this, [this, job] { Report(job); }, Qt::QueuedConnection);
    });
}

void CFleetRecorder::Report(const std::shared_ptr<CJob>& job)
{
    --m_running;
    if (!job->ok) {
        std::string text;
        if (job->kind == CJob::CatchUp) {
            text = std::to_string(job->left) + " document(s) read earlier could not be recorded in the fleet register " +
                   job->display + ":\n" + job->error + "\n\nThey stay waiting and are recorded at the next start.";
        } else {
            text = "The fleet register " + job->display + " was not updated:\n" + job->error + "\n\n";
            if (job->queued) text += "The document is kept and will be recorded at the next start.";
            else text += "The document is kept, but it could not be put on the list for the next start (" + job->queueError +
                         "); record it later with \"vidi fleet import\".";
        }
        m_messages.Tell(text, MsgIcon::Warning);
    }
    emit finished(job->ok);
}

} // namespace vidi::shell
