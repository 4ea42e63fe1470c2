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

// Waits for each transfer; with a terminal on stderr draws a progress line.
class CCliHost : public CWaitingHost {
public:
    CCliHost();
    void RunModal(CThreadDlg& dlg) override;
    void ProgressPosition(int position, int range) override;
    void LogLine(const std::string& text) override;

private:
    bool m_terminal;
    const char* m_text = "";
    int m_lastShown = -1;
};

// How a command reaches the instrument: --port DEVICE and the optional --trace FILE.
struct CLinkOptions {
    std::string device; // the device path, used as COM 1
    std::string trace;  // the file that gets every byte on the line; empty for none
    bool portGiven = false; // --port was on the command line (its value may be empty)
};
// Takes --port and --trace from `reader`.
CLinkOptions TakeLinkOptions(CArgReader& reader);
// The port factory (the termios port, traced when asked) and the settings for the
// device. False with a message when the trace file cannot be created.
bool MakeLink(const CLinkOptions& options, PortFactory& factory, CLinkSettings& settings);

} // namespace vidi::cli
