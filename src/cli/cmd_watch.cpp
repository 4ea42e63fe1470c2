// vidi watch: auto-detection without a display. Polls the port and downloads every
// instrument that appears into DIR as p%08d.qvd, until interrupted.
#include "cli/cli.h"
#include "cli/fleet_cli.h"
#include "cli/link_cli.h"

#include "data/format.h"
#include "document/document_file.h"
#include "vidi/adetect_thread.h"
#include "vidi/new_connection.h"
#include "vidi/port_manager.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <sys/stat.h>

namespace vidi::cli {

int RunWatch(const Args& args)
{
    CArgReader reader(args);
    std::string device, dir, trace;
    const bool session = reader.Flag("--session");
    const bool periodic = reader.Flag("--periodic");
    const bool hasPort = reader.Option("--port", device);
    const bool hasDir = reader.Option("--dir", dir);
    reader.Option("--trace", trace);
    const CRegisterChoice registerChoice = TakeRegisterOptions(reader, true);
    if (reader.Bad() || !reader.Rest().empty()) return UsageError("watch");
    if (!hasPort || device.empty()) return UsageError("watch", "--port DEVICE is required");
    if (!hasDir || dir.empty()) return UsageError("watch", "--dir DIR is required");
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vidi: %s is not a directory\n", dir.c_str());
        return kExitUsage;
    }

    PortFactory factory;
    if (!MakePortFactory(trace, factory)) return kExitUsage;
    CLinkSettings settings = SettingsForDevice(device);
    settings.autoDetect = true;
    settings.newSession = session;
    settings.newPeriodic = periodic;
    CCliPrompt prompt(true);
    CPortManager app(settings, prompt, factory);
    InstallInterruptHandler();
    CCliHost host;

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<uint32_t> found;
    app.AutoDetect().onFound = [&](uint32_t serial) {
        std::lock_guard lock(mutex);
        found.push_back(serial);
        cv.notify_all();
    };
    app.SetAutoDetect(true);
    if (!app.IsOpen()) {
        std::fprintf(stderr, "vidi: (COM 1 is %s)\n", device.c_str());
        return kExitUsage;
    }
    std::fprintf(stderr, "vidi: watching %s (Ctrl+C ends)\n", device.c_str());
    int saved = 0;
    while (!g_interrupted) {
        {
            std::unique_lock lock(mutex);
            cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return !found.empty(); });
            if (found.empty()) continue;
            found.clear(); // one download per detection pass; it reads whoever answers now
        }
        const CDownloadOutcome out = RunNewConnectionDownload(app, host, [&](std::unique_ptr<CSentrova>& record, const std::string&) {
            const std::string path = dir + "/" + Format("p%08d.qvd", static_cast<int>(record->general.serialNumber));
            const CFileResult r = SaveDocument(path, *record);
            if (!r.ok) std::fprintf(stderr, "vidi: cannot write %s: %s\n", path.c_str(), r.reason.c_str());
            else std::printf("%s -> %s\n", record->general.serialText.c_str(), path.c_str());
            std::fflush(stdout);
            if (r.ok) RecordInRegister(registerChoice, *record, path);
            return r.ok;
        });
        if (out.documentCreated) ++saved;
        else if (!out.reason.empty()) std::fprintf(stderr, "vidi: no document: %s\n", out.reason.c_str());
        if (out.portFailed) break;
    }
    app.SetAutoDetect(false);
    std::fprintf(stderr, "vidi: stopped after %d download(s)\n", saved);
    return kExitOk;
}

} // namespace vidi::cli
