// The health of a serial port as Linux shows it in sysfs. A USB serial adapter holds
// received bytes for its latency timer before passing them on (16 ms on most adapters),
// which every reply of the instrument waits for; 1 ms makes a download markedly faster.
#pragma once

#include <optional>
#include <string>

namespace vidi::dock {

// A latency timer above this is worth a warning.
constexpr int kHighLatencyMs = 2;

struct CPortHealth {
    std::string tty;              // "ttyUSB0"; empty when the device is not a tty
    std::optional<int> latencyMs; // the adapter's latency timer; none when not a USB serial adapter
    bool High() const { return latencyMs && *latencyMs > kHighLatencyMs; }
};

// The kernel's name of a device path: the last part of the path its symbolic links lead
// to (/dev/serial/by-id/usb-...-port0 -> "ttyUSB0").
std::string TtyName(const std::string& device);

// Reads the latency timer of `tty` under `sysRoot` ("/sys" on a live system): the USB
// serial bus's entry for the port, else the port's device folder (found through
// class/tty/<tty>/device).
CPortHealth ReadPortHealth(const std::string& tty, const std::string& sysRoot = "/sys");

// "the USB serial adapter of ttyUSB0 waits 16 ms before passing on each reply; ..." or ""
// when the timer is not high.
std::string LatencyWarning(const CPortHealth& health);

} // namespace vidi::dock
