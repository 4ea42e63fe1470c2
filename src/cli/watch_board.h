// What `vidi watch` shows of its ports. On a terminal: one status line per port (port,
// state, instrument, what is being read and how far), redrawn in place, with messages
// printed above it. Otherwise: a plain log line whenever a port changes state. The saved
// documents are listed on stdout ("SERIAL -> PATH") in both cases.
#pragma once

#include "dock/port_watch.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vidi::cli {

// The status line of a port, at most `width` characters (0: no limit).
std::string StatusLine(const dock::CPortStatus& status, size_t deviceWidth, size_t width);

class CWatchBoard : public dock::IPortWatchObserver {
public:
    // `onSaved` runs after a saved download was listed (the register records it).
    CWatchBoard(const std::vector<std::string>& devices, bool terminal,
                std::function<void(const CSentrova&, const std::string& path)> onSaved);

    void StatusChanged(const dock::CPortStatus& status) override;
    void Message(const std::string& device, const std::string& text) override;
    void Saved(const std::string& device, const CSentrova& record, const dock::CSavedDownload& saved) override;

    // A line for `out` (stdout or stderr), printed above the status lines.
    void Print(std::FILE* out, const std::string& line);
    // Leaves the status lines as they are, below everything printed.
    void Close();

private:
    void PrintLocked(std::FILE* out, const std::string& line);
    void Erase();
    void Draw();

    const bool m_terminal;
    std::function<void(const CSentrova&, const std::string&)> m_onSaved;
    std::mutex m_mutex;
    std::vector<dock::CPortStatus> m_ports; // guarded by m_mutex
    size_t m_deviceWidth = 0;
    int m_drawn = 0; // status lines on the screen; guarded by m_mutex
    bool m_closed = false;
};

} // namespace vidi::cli
