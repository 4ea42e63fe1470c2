// The Dock window's settings, group "Dock" of the program's QSettings: the ports of the
// docking rack (each a slot with its own name) and whether each finished download opens as
// a document at once.
#pragma once

#include <string>
#include <vector>

class QSettings;

namespace vidi::shell {

constexpr const char* kDockGroup = "Dock";

struct CDockSlot {
    std::string name;   // "Slot 3", or what the user called it
    std::string device; // "/dev/ttyUSB2"
    bool operator==(const CDockSlot&) const = default;
};

struct CDockSettings {
    std::vector<CDockSlot> ports;
    bool openEach = false; // open every finished download as a document
    bool operator==(const CDockSettings&) const = default;
};

CDockSettings ReadDockSettings(QSettings& store);
void WriteDockSettings(QSettings& store, const CDockSettings& settings);

} // namespace vidi::shell
