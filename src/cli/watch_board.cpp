/*
 * Draws port states as a block of lines on stderr and keeps ordinary output above that block. A
 * status change replaces the stored copy for its device and redraws, while a printed line erases
 * the block, is written, and has the block drawn again below it. Erase, Draw and PrintLocked
 * expect m_mutex to be held by their caller. Off a terminal nothing is redrawn, and a status
 * change becomes a log line instead.
 */
#include "cli/watch_board.h"

#include "data/format.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vidi::cli {
namespace {

size_t TerminalWidth()
{
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

std::string Pad(const std::string& text, size_t width) { return text.size() >= width ? text : text + std::string(width - text.size(), ' '); }

// What follows the state: the step and its percentage, the saved file, or the reason.
std::string Detail(const dock::CPortStatus& s)
{
    switch (s.state) {
    case dock::PortState::Reading:
        if (s.step.empty()) return "";
        // A negative percent drops the figure and leaves the step alone, which StatusChanged uses
        // for its log lines.
        return s.percent >= 0 ? Format("%s %3d%%", s.step.c_str(), s.percent) : s.step;
    case dock::PortState::Done: return s.lastPath.empty() ? "" : "-> " + s.lastPath;
    case dock::PortState::Failed: return s.reason;
    case dock::PortState::Polling:
        return s.lastPath.empty() ? "" : Format("(%d saved, last %s)", s.downloads, s.lastPath.c_str());
    default: return "";
    }
}

} // namespace

std::string StatusLine(const dock::CPortStatus& s, size_t deviceWidth, size_t width)
{
    std::string line = Pad(s.device, deviceWidth) + "  " + Pad(dock::PortStateName(s.state), 8) + "  " +
                       Pad(s.instrument.empty() ? "-" : s.instrument, 8) + "  " + Detail(s);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (width > 0 && line.size() > width) line.resize(width);
    return line;
}

CWatchBoard::CWatchBoard(const std::vector<std::string>& devices, bool terminal,
                         std::function<void(const CSentrova&, const std::string&)> onSaved)
    : m_terminal(terminal), m_onSaved(std::move(onSaved))
{
    for (const std::string& d : devices) {
        dock::CPortStatus s;
        s.device = d;
        m_ports.push_back(s);
        m_deviceWidth = std::max(m_deviceWidth, d.size());
    }
    std::lock_guard lock(m_mutex);
    Draw();
}

void CWatchBoard::Erase()
{
    if (!m_terminal || m_drawn == 0) return;
    // Goes up m_drawn rows to the first status line and clears from there to the end of the
    // screen. It relies on the cursor standing just below the block, where the newline after the
    // last status line left it.
    std::fprintf(stderr, "\x1b[%dA\r\x1b[J", m_drawn);
    m_drawn = 0;
}

void CWatchBoard::Draw()
{
    if (!m_terminal || m_closed) return;
    Erase();
    // One column stays free so that no line wraps: a wrapped line takes two rows, and Erase would
    // then go up too few.
    const size_t width = TerminalWidth() - 1;
    for (const dock::CPortStatus& s : m_ports) std::fprintf(stderr, "%s\n", StatusLine(s, m_deviceWidth, width).c_str());
    m_drawn = static_cast<int>(m_ports.size());
    std::fflush(stderr);
}

void CWatchBoard::StatusChanged(const dock::CPortStatus& status)
{
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_ports.begin(), m_ports.end(), [&](const dock::CPortStatus& p) { return p.device == status.device; });
    // A device that was not given to the constructor has no line and is ignored.
    if (it == m_ports.end()) return;
    // Compared before the stored status is overwritten. Progress within a step is left out, so a
    // changed percentage alone logs nothing.
    const bool logged = it->state != status.state || it->instrument != status.instrument || it->step != status.step;
    *it = status;
    if (m_terminal) Draw();
    else if (logged && !status.finished) {
        dock::CPortStatus plain = status; // a log line tells what starts, not how far it got
        plain.percent = -1;
        std::fprintf(stderr, "vidi: %s\n", StatusLine(plain, 0, 0).c_str());
    }
}

void CWatchBoard::Message(const std::string& device, const std::string& text) { Print(stderr, "vidi: " + device + ": " + text); }

void CWatchBoard::Saved(const std::string& device, const CSentrova& record, const dock::CSavedDownload& saved)
{
    {
        std::lock_guard lock(m_mutex);
        if (!saved.ok) {
            PrintLocked(stderr, "vidi: " + device + ": cannot write " + saved.path + ": " + saved.error);
            if (!saved.recovered.empty()) PrintLocked(stderr, "vidi: " + device + ": the data read was kept in " + saved.recovered);
            return;
        }
        PrintLocked(stdout, record.general.serialText + " -> " + saved.path + (saved.partial ? " (partial)" : ""));
        if (!saved.keptBecause.empty())
            PrintLocked(stderr, Format("vidi: warning: %s was kept (%s); the new download was saved as %s", saved.usualPath.c_str(),
                                       saved.keptBecause.c_str(), saved.path.c_str()));
    }
    // Runs after the block above has released m_mutex, so the callback may call Print; the mutex
    // is not recursive. A failed save has returned before this.
    if (m_onSaved) m_onSaved(record, saved.path);
}

void CWatchBoard::Print(std::FILE* out, const std::string& line)
{
    std::lock_guard lock(m_mutex);
    PrintLocked(out, line);
}

void CWatchBoard::PrintLocked(std::FILE* out, const std::string& line)
{
    Erase();
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
    Draw();
}

void CWatchBoard::Close()
{
    std::lock_guard lock(m_mutex);
    // Draws the final state first; after that m_closed stops Draw and the zero in m_drawn stops
    // Erase, so later output cannot wipe the block.
    Draw();
    m_closed = true;
    m_drawn = 0;
}

} // namespace vidi::cli
