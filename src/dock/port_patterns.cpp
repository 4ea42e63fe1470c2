/*
 * Turns the given device paths and glob patterns into one list without repeats. Devices are
 * compared by resolved path, but the list keeps the spelling that came first.
 */
#include "dock/port_patterns.h"

#include <climits>
#include <cstdlib>
#include <glob.h>
#include <set>

namespace vidi::dock {
namespace {

std::string Resolved(const std::string& device)
{
    char resolved[PATH_MAX];
    return ::realpath(device.c_str(), resolved) ? std::string(resolved) : device;
}

} // namespace

bool ResolvePorts(const std::vector<std::string>& values, std::vector<std::string>& devices, std::string& unmatched)
{
    std::set<std::string> seen;
    for (const std::string& d : devices) seen.insert(Resolved(d));
    const auto add = [&](const std::string& device) {
        if (seen.insert(Resolved(device)).second) devices.push_back(device);
    };
    for (const std::string& value : values) {
        // A plain path is added without checking that it exists; only patterns can fail.
        if (value.find_first_of("*?[") == std::string::npos) {
            add(value);
            continue;
        }
        glob_t g{};
        const int r = ::glob(value.c_str(), 0, nullptr, &g);
        // Any glob error ends the call here, not just a pattern without matches. Devices added
        // from earlier values stay in the list.
        if (r != 0) {
            ::globfree(&g);
            unmatched = value;
            return false;
        }
        for (size_t i = 0; i < g.gl_pathc; ++i) add(g.gl_pathv[i]);
        ::globfree(&g);
    }
    return true;
}

} // namespace vidi::dock
