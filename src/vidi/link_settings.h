// What the link needs from the program's settings and from its user: a small struct the
// application fills from its stored options, and the questions and messages the link
// asks the user interface to show (message boxes in the desktop program, stderr in the
// command-line tool).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vidi {

struct CLinkSettings {
    int port = 1;               // 1..4
    bool tryAllPorts = false;
    bool fastTransfer = true;
    bool autoDetect = false;
    bool errorDetail = false;
    bool newSession = true;
    bool newPeriodic = true;
    // A transfer gives up once the instrument has sent no good reply for this long
    // (milliseconds; 0: never). Counted from the opening of the port for an operation.
    int stallLimitMs = 60000;
    std::map<int, std::string> devicePaths; // COM n -> device path

    // The device path of COM n: the mapped path, or /dev/ttyS{n-1}.
    std::string DevicePath(int n) const;
};

// A "port" setting outside 1..4 reads as 1.
int ValidPortNumber(int port);
// The device of COM n when the settings name none: /dev/ttyS{n-1} (\\.\COMn on Windows).
std::string DefaultDevicePath(int n);

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    virtual void ShowError(const std::string& text) = 0;       // stop icon
    virtual void ShowWarning(const std::string& text) = 0;     // exclamation icon
    virtual void ShowMessage(const std::string& text) = 0;     // plain box
    virtual bool AskOkCancel(const std::string& text) = 0;     // question icon; true on OK
    // The "Buffer" dialog: one raw reply in hexadecimal.
    virtual void ShowBuffer(const std::vector<uint8_t>& bytes) = 0;
    // Remembers the port number in the settings at once (a port found by the search).
    virtual void SavePort(int port) = 0;
};

// Shows nothing, answers OK: for tools and tests that run the link unattended.
class CSilentPrompt : public IUserPrompt {
public:
    void ShowError(const std::string&) override {}
    void ShowWarning(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
    bool AskOkCancel(const std::string&) override { return true; }
    void ShowBuffer(const std::vector<uint8_t>&) override {}
    void SavePort(int) override {}
};

} // namespace vidi
