/*
 * Finds the tty name behind a device path, reads its adapter's latency timer from sysfs and words
 * a warning when the timer is high. A value that cannot be read stays empty and gives no warning.
 */
#include "dock/port_health.h"

#include "data/format.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace vidi::dock {
namespace {

std::optional<int> ReadNumber(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return std::nullopt;
    int value = 0;
    const bool read = std::fscanf(f, "%d", &value) == 1;
    std::fclose(f);
    // A file that does not start with a number, or holds a negative one, counts as having no
    // value, like a file that does not open.
    if (!read || value < 0) return std::nullopt;
    return value;
}

} // namespace

std::string TtyName(const std::string& device)
{
    char resolved[PATH_MAX];
    // When the path cannot be resolved, for instance because the device is gone, the name comes
    // from the path as given.
    const std::string path = ::realpath(device.c_str(), resolved) ? std::string(resolved) : device;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

CPortHealth ReadPortHealth(const std::string& tty, const std::string& sysRoot)
{
    CPortHealth h;
    h.tty = tty;
    // The name must be a single path component, or the paths built below would lead to another
    // folder.
    if (tty.empty() || tty.find('/') != std::string::npos || tty == "." || tty == "..") return h;
    h.latencyMs = ReadNumber(sysRoot + "/bus/usb-serial/devices/" + tty + "/latency_timer");
    if (!h.latencyMs) h.latencyMs = ReadNumber(sysRoot + "/class/tty/" + tty + "/device/latency_timer");
    return h;
}

std::string LatencyWarning(const CPortHealth& health)
{
    if (!health.High()) return {};
    return Format("the USB serial adapter of %s holds each reply for %d ms (its latency timer) before passing it on; "
                  "1 ms makes downloads faster (see docs/dock.md for the udev rule)",
                  health.tty.c_str(), *health.latencyMs);
}

} // namespace vidi::dock
