#include "vidi/posix_serial_port.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vidi {
namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Modem-line calls fail with EINVAL or ENOTTY on devices without modem lines
// (pseudo-terminals, some adapters); that is harmless.
bool HarmlessModemError(int e) { return e == EINVAL || e == ENOTTY || e == ENOTSUP; }

} // namespace

CPosixSerialPort::~CPosixSerialPort() { Close(); }

bool CPosixSerialPort::Open(const std::string& device)
{
    Close();
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    // No sharing: a second program opening the same port is refused.
    if (::ioctl(m_fd, TIOCEXCL) != 0 && !HarmlessModemError(errno)) {
        m_error = errno;
        Close();
        return false;
    }
    m_error = 0;
    return true;
}

bool CPosixSerialPort::Configure()
{
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0) {
        m_error = errno;
        return false;
    }
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, B9600) != 0 || ::cfsetospeed(&t, B9600) != 0 || ::tcsetattr(m_fd, TCSANOW, &t) != 0) {
        m_error = errno;
        return false;
    }
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) == 0) {
        lines |= TIOCM_RTS;
        lines &= ~TIOCM_DTR;
        if (::ioctl(m_fd, TIOCMSET, &lines) != 0 && !HarmlessModemError(errno)) {
            m_error = errno;
            return false;
        }
    } else if (!HarmlessModemError(errno)) {
        m_error = errno;
        return false;
    }
    m_error = 0;
    return true;
}

void CPosixSerialPort::Close()
{
    // Exclusive mode stays on a terminal that another process keeps open (a simulator
    // holding its pseudo-terminal); it is released so the port can be opened again.
    if (m_fd >= 0) ::ioctl(m_fd, TIOCNXCL);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void CPosixSerialPort::ClearError()
{
    // termios reports line errors in the data stream (or drops them with IGNPAR off and
    // PARMRK off); there is no sticky error state to clear.
}

void CPosixSerialPort::PurgeInput()
{
    if (m_fd >= 0) ::tcflush(m_fd, TCIFLUSH);
}

CIoResult CPosixSerialPort::Write(const uint8_t* bytes, size_t count)
{
    CIoResult r;
    if (m_fd < 0) return {false, 0, EBADF};
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPortTimeoutMs);
    while (r.count < count) {
        const ssize_t n = ::write(m_fd, bytes + r.count, count - r.count);
        if (n > 0) {
            r.count += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return {r.count > 0, r.count, errno};
        const int left = MsLeft(deadline);
        if (left == 0) break;
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
    return r;
}

CIoResult CPosixSerialPort::Read(uint8_t* bytes, size_t count, int timeoutMs)
{
    CIoResult r;
    if (m_fd < 0) return {false, 0, EBADF};
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (r.count < count) {
        const ssize_t n = ::read(m_fd, bytes + r.count, count - r.count);
        if (n > 0) {
            r.count += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            // A hung-up line (EIO on a pseudo-terminal whose other side went away)
            // fails the call; what arrived before stays counted.
            r.ok = false;
            r.error = errno;
            return r;
        }
        const int left = MsLeft(deadline);
        if (left == 0) break;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left);
        if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) {
            // Hang-up without data: wait out the time-out like a silent line would.
            ::usleep(static_cast<useconds_t>(std::min(left, 20)) * 1000);
        }
    }
    return r;
}

} // namespace vidi
