// The program's user settings, group "General Options" of QSettings("Ardentec",
// "Sentrova Vidi"): read once at start-up, kept here for the whole run, written at exit
// ("port" also whenever a port has been opened).
#pragma once

#include <array>
#include <string>
#include <vector>

class QSettings;

namespace vidi::shell {

constexpr const char* kOrganisation = "Ardentec";
constexpr const char* kApplication = "Sentrova Vidi";
constexpr const char* kSettingsGroup = "General Options";
constexpr int kPortCount = 4;
constexpr int kRecentFileCount = 4;
constexpr int kMaxDelimiterLength = 2;

struct CSettings {
    int port = 1; // COM port number 1..4
    bool tryAllPorts = false;
    bool fastTransfer = true;
    bool autoDetect = false;
    bool errorDetail = false;
    bool newSession = false;
    bool newPeriodic = false;
    bool startMax = true;
    bool includeButtons = true;
    std::string delimiter = ",";
    std::string defaultPath;
    // The fleet register: a file or a postgresql:// URI; empty for VIDI_REGISTER or the
    // default file (docs/fleet.md).
    std::string fleetRegister;
    // Device path of COM 1..4 (off Windows); "/dev/ttyS{n-1}" by default.
    std::array<std::string, kPortCount> portDevices;
    // Stored forms of the two access codes (CAccessCodes).
    std::string accessCode1;
    std::string accessCode2;

    CSettings();
    bool operator==(const CSettings&) const = default;

    // The device path of COM `port` (1..4).
    const std::string& DevicePath(int port) const;
};


// Reads every setting with its default; `currentDirectory` is the default of "default path".
CSettings ReadSettings(QSettings& store, const std::string& currentDirectory);
void WriteSettings(QSettings& store, const CSettings& settings);
// Writes "port" alone (after a port has been opened).
void WritePortSetting(QSettings& store, int port);

// The recent-file list of the File menu: most recent first, at most kRecentFileCount.
class CRecentFileList {
public:
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }

    void Read(QSettings& store);
    void Write(QSettings& store) const;

private:
    std::vector<std::string> m_files;
};

} // namespace vidi::shell
