// The ports a user names: device paths and patterns (/dev/ttyUSB*), resolved when asked.
#pragma once

#include <string>
#include <vector>

namespace vidi::dock {

// Appends the devices of `values` to `devices`, patterns resolved now (sorted); a device
// named twice, also through a link (/dev/serial/by-id/...), or already in `devices`, is
// added once. False, naming the pattern in `unmatched`, when a pattern matches nothing.
bool ResolvePorts(const std::vector<std::string>& values, std::vector<std::string>& devices, std::string& unmatched);

} // namespace vidi::dock
