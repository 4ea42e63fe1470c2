/*
 * Ties a transfer to the command line: signals set a cancel flag, prompts become lines on stderr,
 * and progress is redrawn in place. CCliHost hands g_interrupted to its waiting base class, which
 * is how Ctrl+C reaches a transfer. Progress and log output share one terminal line through m_text
 * and m_lastShown, where -1 means that no progress line is open.
 */
#include "cli/link_cli.h"

#include "vidi/posix_serial_port.h"
#include "vidi/trace_port.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace vidi::cli {

std::atomic<bool> g_interrupted{false};

namespace {
// Does nothing but store to the atomic: a signal handler must not lock, allocate or print.
void OnInterrupt(int) { g_interrupted = true; }
} // namespace

void InstallInterruptHandler()
{
    struct sigaction sa{};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

static std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

void CCliPrompt::ShowError(const std::string& text) { std::fprintf(stderr, "vidi: error: %s\n", OneLine(text).c_str()); }
void CCliPrompt::ShowWarning(const std::string& text) { std::fprintf(stderr, "vidi: warning: %s\n", OneLine(text).c_str()); }
void CCliPrompt::ShowMessage(const std::string& text) { std::fprintf(stderr, "vidi: %s\n", OneLine(text).c_str()); }

// Nobody is asked: the answer was fixed in the constructor, and it is printed after the question
// so that the output shows what was decided.
bool CCliPrompt::AskOkCancel(const std::string& text)
{
    std::fprintf(stderr, "vidi: %s: %s\n", OneLine(text).c_str(), m_keepPartial ? "keeping the partial data" : "no");
    return m_keepPartial;
}

void CCliPrompt::ShowBuffer(const std::vector<uint8_t>& bytes)
{
    std::fprintf(stderr, "vidi: reply of an unknown instrument class:");
    for (uint8_t b : bytes) std::fprintf(stderr, " %02X", b);
    std::fprintf(stderr, "\n");
}

CCliHost::CCliHost(bool terminal) : CWaitingHost(&g_interrupted), m_terminal(terminal) {}
CCliHost::CCliHost() : CCliHost(::isatty(STDERR_FILENO) != 0) {}

void CCliHost::RunModal(CThreadDlg& dlg)
{
    {
        // The lock ends with this block, before the transfer starts. ProgressPosition and LogLine
        // take the same mutex from the worker and would block if it were held across the wait.
        std::lock_guard lock(m_mutex);
        m_text = *dlg.Text() ? dlg.Text() : "Reading General Information";
        m_lastShown = -1;
    }
    CWaitingHost::RunModal(dlg);
    std::lock_guard lock(m_mutex);
    if (m_terminal && m_lastShown >= 0) std::fprintf(stderr, "\n");
    m_lastShown = -1;
}

void CCliHost::ProgressPosition(int position, int range)
{
    if (!m_terminal || range <= 0) return;
    // Integer percent, so 50 of 200 gives 25 and 1 of 3 gives 33. An unchanged percent is not
    // drawn again.
    const int percent = std::min(100, position * 100 / range);
    std::lock_guard lock(m_mutex);
    if (percent == m_lastShown) return;
    m_lastShown = percent;
    std::fprintf(stderr, "\r%-34s %3d%%", m_text.c_str(), percent);
}

void CCliHost::LogLine(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    // An open progress line has no newline yet, so it is ended first; the -1 then makes the next
    // progress call draw again even at the same percent.
    if (m_terminal && m_lastShown >= 0) std::fprintf(stderr, "\n");
    m_lastShown = -1;
    std::fprintf(stderr, "  %s\n", text.c_str());
}

bool MakePortFactory(const std::string& tracePath, PortFactory& out)
{
    if (tracePath.empty()) {
        out = [] { return std::unique_ptr<CSerialPort>(std::make_unique<CPosixSerialPort>()); };
        return true;
    }
    std::FILE* f = std::fopen(tracePath.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "vidi: cannot create the trace file %s\n", tracePath.c_str());
        return false;
    }
    // The factory and its copies share this sink. When the last holder lets go, the sink is
    // deleted before the file it was given is closed.
    std::shared_ptr<CTraceSink> sink(new CTraceSink(f), [f](CTraceSink* s) {
        delete s;
        std::fclose(f);
    });
    out = [sink] { return std::unique_ptr<CSerialPort>(std::make_unique<CTracePort>(std::make_unique<CPosixSerialPort>(), sink)); };
    return true;
}

std::string RecoveryFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. With no usable variable the
    // result is an empty string, which callers must expect.
    if (data && *data == '/') return std::string(data) + "/sentrova-vidi/recovered";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/sentrova-vidi/recovered";
    return {};
}

CLinkSettings SettingsForDevice(const std::string& device)
{
    CLinkSettings s;
    s.port = 1;
    s.tryAllPorts = false;
    s.devicePaths[1] = device;
    return s;
}

} // namespace vidi::cli
