// One serial port: choosing and opening it (with the search over COM 1 to COM 4),
// reporting a port that cannot be opened, closing it, the port lock and the stall clock of
// the operation on it. The link session of the port (link_session.h) owns it, with the
// polling and the frame of every operation; transfers borrow it.
#pragma once

#include "vidi/link_settings.h"
#include "vidi/serial_port.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vidi {

class CPortManager {
public:
    CPortManager(CLinkSettings& settings, IUserPrompt& prompt, PortFactory factory);
    ~CPortManager();
    CPortManager(const CPortManager&) = delete;
    CPortManager& operator=(const CPortManager&) = delete;

    // Opens and configures the port of the settings (or, with "try all ports", the first
    // of COM 1..4 that opens, which then becomes the port and is saved at once).
    bool OpenPort();
    // True at once when open; otherwise OpenPort, reporting a failure.
    bool EnsurePortOpen();
    // Shows the port error message.
    void ReportPortError();
    // The text of that message: "Unable to open COM Port %d. Error code: %d" and, on a
    // second line, the device tried and the system's reason.
    std::string PortErrorText() const;
    bool ClosePort();

    // A port chosen in the options: when it differs from the current one, it is tried at
    // once (a failure is reported and the previous port kept); the port ends closed.
    // Returns whether the chosen port is now the port.
    bool ChangePort(int port);

    bool IsOpen() const { return m_portOpen; }
    int PortNumber() const { return m_settings.port; }
    uint32_t LastPortError() const { return m_lastPortError; }
    // A failure to open has been shown since the port last opened.
    bool ErrorReported() const { return m_errorReported; }
    // The open port, or nullptr.
    CSerialPort* Port() const { return m_portOpen ? m_port.get() : nullptr; }
    std::mutex& PortLock() { return m_portLock; }
    CLinkSettings& Settings() { return m_settings; }
    IUserPrompt& Prompt() { return m_prompt; }

    // The time without progress of the operation on the port: it starts when an operation
    // ensures the port is open, and every good reply restarts it. A transfer gives up when
    // it exceeds the "stall limit" setting.
    void RestartStallClock();
    void NoteLinkProgress() { RestartStallClock(); }
    bool LinkStalled() const;
    // The time left until LinkStalled() (0 once it is), -1 without a stall limit.
    int StallMsLeft() const;

    // Pause after configuring (tests shorten it).
    int settleMs = kPortSettleMs;

private:
    bool TryOpen(int port);

    CLinkSettings& m_settings;
    IUserPrompt& m_prompt;
    PortFactory m_factory;
    std::unique_ptr<CSerialPort> m_port;
    bool m_portOpen = false;
    uint32_t m_lastPortError = 0;
    std::string m_lastDevice;    // the device of the last attempt
    bool m_errorReported = false; // a failure was shown since the port last opened
    std::mutex m_portLock;
    std::atomic<int64_t> m_lastProgressMs{0};
};

} // namespace vidi
