/*
 * Turns process signals into a Qt signal by way of a pipe. InstallQuitSignalHandlers must succeed
 * before a CQuitSignals is constructed, because the constructor looks for the pipe just once. From
 * then on the handler writes to one end, and the notifier calls Read from the event loop when the
 * other end has data.
 */
#include "shell/quit_signals.h"

#include <QSocketNotifier>

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#define VIDI_QUIT_SIGNALS 1
#endif

namespace vidi::shell {

#ifdef VIDI_QUIT_SIGNALS
namespace {

// Read end first, write end second; -1 means not created yet. It is global because a signal
// handler receives no context pointer.
int g_pipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int number)
{
    // The handler can interrupt code that is about to check errno, so write() must not leave its
    // own value there.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1); // async-signal-safe
    errno = saved;
}

} // namespace

bool InstallQuitSignalHandlers()
{
    if (g_pipe[0] >= 0) return true;
    if (::pipe(g_pipe) != 0) return false;
    // Non-blocking mode keeps the handler from hanging on a full pipe, and close-on-exec keeps
    // both ends out of child programs.
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        if (::sigaction(number, &action, nullptr) != 0) return false;
    return true;
}

CQuitSignals::CQuitSignals(QObject* parent) : QObject(parent)
{
    // Without a pipe the object stays idle and never emits.
    if (g_pipe[0] < 0) return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CQuitSignals::Read);
}

void CQuitSignals::Read()
{
    // Takes up to 16 waiting bytes at once and reports the first. SIGTERM followed by SIGINT
    // leaves 15 and 2, giving a single quitRequested(15).
    unsigned char bytes[16];
    const ssize_t count = ::read(g_pipe[0], bytes, sizeof bytes);
    // Several signals at once: one request is enough.
    if (count > 0) emit quitRequested(bytes[0]);
}

#else

bool InstallQuitSignalHandlers() { return false; }

CQuitSignals::CQuitSignals(QObject* parent) : QObject(parent) {}

void CQuitSignals::Read() {}

#endif

} // namespace vidi::shell
