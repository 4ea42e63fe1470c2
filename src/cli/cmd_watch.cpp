// vidi watch: auto-detection without a display. Polls the port and downloads every
// instrument that appears into DIR as p%08d.qvd, until interrupted. A download that is
// partial or holds less than the document already there never replaces it (WhyKeepExisting).
#include "cli/cli.h"
#include "cli/fleet_cli.h"
#include "cli/link_cli.h"

#include "data/format.h"
#include "document/document_file.h"
#include "vidi/link_session.h"
#include "vidi/new_connection.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sys/stat.h>

namespace vidi::cli {
namespace {

bool Exists(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// Why `fresh` must not replace the document at `path`, or "" when it may: the download is
// partial, or one of its logs holds fewer records than the document there (a log that
// failed, was not asked for this time, or was cleared on the instrument meanwhile).
std::string WhyKeepExisting(const std::string& path, const CSentrova& fresh, bool partial)
{
    CSentrova existing;
    if (!Exists(path) || !OpenDocument(path, existing).ok) return {};
    if (partial) return "the download is partial";
    const std::pair<BufferId, const char*> logs[] = {{BufferId::Periodic, "periodic"}, {BufferId::Session, "session"}};
    for (const auto& [id, name] : logs) {
        const size_t had = existing.Buffer(id).Count(), got = fresh.Buffer(id).Count();
        if (got < had) return Format("its %s log holds %zu records, the document there %zu", name, got, had);
    }
    return {};
}

// DIR/p%08d.qvd, or, when that must be kept, DIR/p%08d-partial.qvd (-partial-2, -3, ...).
std::string PartialTarget(const std::string& dir, uint32_t serial)
{
    const std::string base = dir + "/" + Format("p%08d", static_cast<int>(serial));
    std::string path = base + "-partial.qvd";
    for (int n = 2; Exists(path); ++n) path = base + Format("-partial-%d.qvd", n);
    return path;
}

// The instruments the poller found, handed from its thread to the command's.
class CFoundQueue : public ILinkObserver {
public:
    void InstrumentFound(uint32_t serial) override
    {
        std::lock_guard lock(m_mutex);
        m_found.push_back(serial);
        m_cv.notify_all();
    }
    // Waits up to `ms` for a report; true (forgetting every report so far) when one came.
    bool Take(int ms)
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !m_found.empty(); });
        if (m_found.empty()) return false;
        m_found.clear();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<uint32_t> m_found;
};

} // namespace

int RunWatch(const Args& args)
{
    CArgReader reader(args);
    std::string dir;
    const bool readSession = reader.Flag("--session");
    const bool readPeriodic = reader.Flag("--periodic");
    const CLinkOptions link = TakeLinkOptions(reader);
    const bool hasDir = reader.Option("--dir", dir);
    const CRegisterChoice registerChoice = TakeRegisterOptions(reader, true);
    if (reader.Bad() || !reader.Rest().empty()) return UsageError("watch");
    if (link.device.empty()) return UsageError("watch", "--port DEVICE is required");
    if (!hasDir || dir.empty()) return UsageError("watch", "--dir DIR is required");
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vidi: %s is not a directory\n", dir.c_str());
        return kExitUsage;
    }

    PortFactory factory;
    CLinkSettings settings;
    if (!MakeLink(link, factory, settings)) return kExitUsage;
    settings.autoDetect = true;
    settings.newSession = readSession;
    settings.newPeriodic = readPeriodic;
    CCliPrompt prompt(true);
    CLinkSession session(settings, prompt, factory);
    InstallInterruptHandler();
    CCliHost host;

    CFoundQueue found;
    session.SetObserver(&found);
    session.SetAutoDetect(true);
    if (!session.Polling()) {
        std::fprintf(stderr, "vidi: (COM 1 is %s)\n", link.device.c_str());
        return kExitUsage;
    }
    std::fprintf(stderr, "vidi: watching %s (Ctrl+C ends)\n", link.device.c_str());
    int saved = 0;
    while (!g_interrupted) {
        // One download per detection pass; it reads whoever answers now.
        if (!found.Take(100)) continue;
        const CDownloadOutcome out = RunNewConnectionDownload(session, host, [&](std::unique_ptr<CSentrova>& record, const std::string& title) {
            const uint32_t serial = record->general.serialNumber;
            const bool partial = record->incompleteFlags != 0 || title != DocumentTitle(serial, false);
            const std::string usual = dir + "/" + Format("p%08d.qvd", static_cast<int>(serial));
            const std::string why = WhyKeepExisting(usual, *record, partial);
            const std::string path = why.empty() ? usual : PartialTarget(dir, serial);
            std::string recovered;
            const CFileResult r = SaveDocumentWithRecovery(path, *record, RecoveryFolder(), recovered);
            if (!r.ok) {
                std::fprintf(stderr, "vidi: cannot write %s: %s\n", path.c_str(), r.reason.c_str());
                if (!recovered.empty()) std::fprintf(stderr, "vidi: the data read was kept in %s\n", recovered.c_str());
            } else {
                std::printf("%s -> %s%s\n", record->general.serialText.c_str(), path.c_str(), partial ? " (partial)" : "");
                if (!why.empty())
                    std::fprintf(stderr, "vidi: warning: %s was kept (%s); the new download was saved as %s\n",
                                 usual.c_str(), why.c_str(), path.c_str());
            }
            std::fflush(stdout);
            if (r.ok) RecordInRegister(registerChoice, *record, path);
            return r.ok;
        });
        if (out.documentCreated) ++saved;
        else if (!out.reason.empty()) std::fprintf(stderr, "vidi: no document: %s\n", out.reason.c_str());
        if (out.portFailed) break;
    }
    session.SetAutoDetect(false);
    std::fprintf(stderr, "vidi: stopped after %d download(s)\n", saved);
    return kExitOk;
}

} // namespace vidi::cli
