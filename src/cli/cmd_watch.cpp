// vidi watch: auto-detection without a display, on one port or many at once (a docking
// rack). Each port polls and downloads every instrument put on it into DIR as p%08d.qvd,
// on its own, until interrupted; with --once each port ends after its first instrument.
// A download that is partial or holds less than the document already there never
// replaces it (dock/download_target.h).
#include "cli/cli.h"
#include "cli/fleet_cli.h"
#include "cli/link_cli.h"
#include "cli/register_queue.h"
#include "cli/watch_board.h"

#include "data/format.h"
#include "dock/port_health.h"
#include "dock/port_patterns.h"
#include "dock/port_watch.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vidi::cli {

int RunWatch(const Args& args)
{
    CArgReader reader(args);
    std::string dir, trace, timeout;
    std::vector<std::string> portValues;
    const bool readSession = reader.Flag("--session");
    const bool readPeriodic = reader.Flag("--periodic");
    const bool once = reader.Flag("--once");
    for (std::string value; reader.Option("--port", value);) portValues.push_back(value);
    reader.Option("--trace", trace);
    const bool hasTimeout = reader.Option("--timeout", timeout);
    const bool hasDir = reader.Option("--dir", dir);
    const CRegisterChoice registerChoice = TakeRegisterOptions(reader, true);
    if (reader.Bad() || !reader.Rest().empty()) return UsageError("watch");
    int timeoutSeconds = 60;
    if (hasTimeout && !ParseTimeoutSeconds(timeout, timeoutSeconds)) return UsageError("watch", "--timeout takes 1 to 3600 seconds");
    if (portValues.empty()) return UsageError("watch", "--port DEVICE is required");
    for (const std::string& p : portValues)
        if (p.empty()) return UsageError("watch", "--port DEVICE is required");
    if (!hasDir || dir.empty()) return UsageError("watch", "--dir DIR is required");
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vidi: %s is not a directory\n", dir.c_str());
        return kExitUsage;
    }
    std::vector<std::string> devices;
    std::string unmatched;
    if (!dock::ResolvePorts(portValues, devices, unmatched)) {
        std::fprintf(stderr, "vidi watch: no device matches %s\n", unmatched.c_str());
        return kExitUsage;
    }
    if (!trace.empty() && devices.size() > 1) return UsageError("watch", "--trace records one port; give one --port with it");
    PortFactory factory;
    if (!MakePortFactory(trace, factory)) return kExitUsage;

    CRegisterQueue registerQueue(registerChoice);
    CWatchBoard board(devices, ::isatty(STDERR_FILENO) != 0,
                      [&](const CSentrova& record, const std::string& path) { registerQueue.Add(record, path); });
    for (const std::string& device : devices) {
        const std::string warning = dock::LatencyWarning(dock::ReadPortHealth(dock::TtyName(device)));
        if (!warning.empty()) board.Print(stderr, "vidi: warning: " + warning);
    }

    dock::CWatchOptions options;
    options.dir = dir;
    options.session = readSession;
    options.periodic = readPeriodic;
    options.once = once;
    options.stallLimitMs = timeoutSeconds * 1000;
    options.recoveryFolder = RecoveryFolder();
    InstallInterruptHandler();
    std::vector<std::unique_ptr<dock::CPortWatch>> watches;
    for (const std::string& device : devices) {
        watches.push_back(std::make_unique<dock::CPortWatch>(device, options, factory, board));
        watches.back()->Start();
    }
    board.Print(stderr, Format("vidi: watching %zu port(s)%s (Ctrl+C ends)", devices.size(), once ? " for one instrument each" : ""));
    // Until every port has ended (each ends by itself with --once, or when its port fails).
    for (bool running = true; running;) {
        running = false;
        for (auto& w : watches) {
            if (g_interrupted) w->RequestStop();
            if (!w->WaitFinished(g_interrupted ? 1000 : 100)) running = true;
        }
    }
    for (auto& w : watches) w->Join();
    registerQueue.Drain();
    board.Close();

    int saved = 0, opened = 0;
    std::vector<dock::CPortStatus> failed;
    for (auto& w : watches) {
        const dock::CPortStatus s = w->Status();
        saved += s.downloads;
        if (s.opened) ++opened;
        if (s.state == dock::PortState::Failed || (once && s.state != dock::PortState::Done)) failed.push_back(s);
    }
    std::fprintf(stderr, "vidi: stopped after %d download(s)\n", saved);
    for (const dock::CPortStatus& s : failed)
        std::fprintf(stderr, "vidi: %s: %s%s\n", s.device.c_str(), s.state == dock::PortState::Failed ? "failed: " : "",
                     s.state == dock::PortState::Failed ? s.reason.c_str() : "stopped before an instrument was read");
    if (once) return failed.empty() ? kExitOk : kExitIncomplete;
    // Watching until Ctrl+C: an error only when no port could be watched at all.
    return opened == 0 ? kExitUsage : kExitOk;
}

} // namespace vidi::cli
