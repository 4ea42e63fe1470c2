// vidi ports: the serial devices present on this machine, with the latency timer of USB
// serial adapters (a high one is warned about).
#include "cli/cli.h"

#include "dock/port_health.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vidi::cli {
namespace {

// Device name prefixes of serial ports (built-in, USB adapters, modems, some boards).
constexpr const char* kPrefixes[] = {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "rfcomm", "ttyIrCOMM", "ircomm"};

bool IsSerialName(const std::string& name)
{
    return std::any_of(std::begin(kPrefixes), std::end(kPrefixes), [&](const char* p) { return name.rfind(p, 0) == 0; });
}

// A built-in ttyS port is listed only when the kernel found a UART behind it.
bool HasHardware(const std::string& name)
{
    if (name.rfind("ttyS", 0) != 0) return true;
    const std::string type = "/sys/class/tty/" + name + "/type";
    std::FILE* f = std::fopen(type.c_str(), "r");
    if (!f) return true;
    int t = 0;
    const bool read = std::fscanf(f, "%d", &t) == 1;
    std::fclose(f);
    return !read || t != 0;
}

} // namespace

int RunPorts(const Args& args)
{
    if (!args.empty()) return UsageError("ports");
    std::vector<std::string> found;
    if (DIR* d = ::opendir("/dev")) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (IsSerialName(name) && HasHardware(name)) found.push_back("/dev/" + name);
        }
        ::closedir(d);
    }
    if (DIR* d = ::opendir("/dev/serial/by-id")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') found.push_back(std::string("/dev/serial/by-id/") + e->d_name);
        ::closedir(d);
    }
    std::sort(found.begin(), found.end());
    if (found.empty()) {
        std::fprintf(stderr, "vidi: no serial devices found\n");
        return kExitOk;
    }
    std::vector<std::string> warned;
    for (const std::string& f : found) {
        const dock::CPortHealth health = dock::ReadPortHealth(dock::TtyName(f));
        if (!health.latencyMs) {
            std::printf("%s\n", f.c_str());
            continue;
        }
        std::printf("%s  latency timer %d ms%s\n", f.c_str(), *health.latencyMs, health.High() ? " (high)" : "");
        if (health.High() && std::find(warned.begin(), warned.end(), health.tty) == warned.end()) {
            warned.push_back(health.tty);
            std::fprintf(stderr, "vidi: warning: %s\n", dock::LatencyWarning(health).c_str());
        }
    }
    return kExitOk;
}

} // namespace vidi::cli
