// What the link-driving subcommands share: the user prompt on stderr, a transfer host
// that shows progress on a terminal, the port factory (with the optional trace), and
// Ctrl+C wired to the transfers' cancel flag.
#pragma once

#include "cli/cli.h"
#include "vidi/link_settings.h"
#include "vidi/serial_port.h"
#include "vidi/thread_dlg.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace vidi::cli {

// Set by SIGINT/SIGTERM once InstallInterruptHandler ran.
extern std::atomic<bool> g_interrupted;
void InstallInterruptHandler();

// Messages go to stderr; questions are answered as the command line decides.
class CCliPrompt : public IUserPrompt {
public:
    explicit CCliPrompt(bool keepPartialData) : m_keepPartial(keepPartialData) {}
    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    void ShowBuffer(const std::vector<uint8_t>& bytes) override;
    void SavePort(int) override {}

private:
    bool m_keepPartial;
};

// Waits for each transfer; with a terminal on stderr draws a progress line. RunModal runs
// on the calling thread while the transfer's worker reports progress and log lines: the
// line's state is shared under a lock.
class CCliHost : public CWaitingHost {
public:
    explicit CCliHost(bool terminal);
    CCliHost();
    void RunModal(CThreadDlg& dlg) override;
    void ProgressPosition(int position, int range) override;
    void LogLine(const std::string& text) override;

private:
    const bool m_terminal;
    std::mutex m_mutex;
    std::string m_text;   // guarded by m_mutex
    int m_lastShown = -1; // guarded by m_mutex
};

// The termios port, wrapped in a trace to `tracePath` when it is not empty. False with a
// message when the trace file cannot be created.
bool MakePortFactory(const std::string& tracePath, PortFactory& out);

// The folder where a document is kept when it cannot be written where it was asked to go:
// $XDG_DATA_HOME/sentrova-vidi/recovered (~/.local/share/... when that is not set).
std::string RecoveryFolder();

// Settings for a device path given on the command line (as COM 1).
CLinkSettings SettingsForDevice(const std::string& device);

// How a command reaches the instrument: --port DEVICE and the optional --trace FILE.
struct CLinkOptions {
    std::string device; // the device path, used as COM 1
    std::string trace;  // the file that gets every byte on the line; empty for none
    bool portGiven = false; // --port was on the command line (its value may be empty)
};
// "--timeout SECONDS": how long a download waits without progress before it stops (1 to
// 3600). False when the text is not such a number.
bool ParseTimeoutSeconds(const std::string& text, int& seconds);

// Takes --port and --trace from `reader`.
CLinkOptions TakeLinkOptions(CArgReader& reader);
// The port factory (the termios port, traced when asked) and the settings for the
// device. False with a message when the trace file cannot be created.
bool MakeLink(const CLinkOptions& options, PortFactory& factory, CLinkSettings& settings);

} // namespace vidi::cli
