/*
 * Finds the device for a COM number, preferring a non-empty mapped path over the platform's
 * default.
 */
#include "vidi/link_settings.h"

namespace vidi {

std::string CLinkSettings::DevicePath(int n) const
{
    auto it = devicePaths.find(n);
    if (it != devicePaths.end() && !it->second.empty()) return it->second;
    return DefaultDevicePath(n);
}

std::string DefaultDevicePath(int n)
{
#ifdef _WIN32
    return "\\\\.\\COM" + std::to_string(n);
#else
    // These devices count from zero: COM1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(n - 1);
#endif
}

int ValidPortNumber(int port) { return port >= 1 && port <= 4 ? port : 1; }

} // namespace vidi
