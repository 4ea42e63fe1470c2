/*
 * Holds at most one open device descriptor, with -1 meaning closed. OpenPort closes the old
 * descriptor, tries the wanted port and then, if asked, searches the four devices. The result it
 * returns feeds PortErrorText.
 */
#include "shell/port_control.h"

#include "data/format.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vidi::shell {

namespace {

int OpenDevice(const std::string& path, int& error)
{
    // O_NONBLOCK keeps open() from waiting for a carrier signal on a serial line, and O_CLOEXEC
    // keeps the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) error = errno;
    return fd;
}

} // namespace

CDevicePortControl::~CDevicePortControl() { ClosePort(); }

CPortOpenResult CDevicePortControl::OpenPort(int port, bool tryAll, const std::array<std::string, 4>& devices)
{
    ClosePort();
    CPortOpenResult result;
    if (port >= 1 && port <= 4) m_fd = OpenDevice(devices[size_t(port - 1)], result.error);
    if (m_fd < 0 && tryAll) {
        // The search starts again at COM 1 whatever was asked for. If port 3 and COM 1 fail and
        // COM 2 opens, the result is ok, port 2.
        for (int n = 1; n <= 4 && m_fd < 0; ++n) {
            m_fd = OpenDevice(devices[size_t(n - 1)], result.error);
            if (m_fd >= 0) port = n;
        }
    }
    result.ok = m_fd >= 0;
    result.port = port;
    // Failed attempts before the successful one have left their errno here.
    if (result.ok) result.error = 0;
    return result;
}

void CDevicePortControl::ClosePort()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::string PortErrorText(const CPortOpenResult& result, int port, bool tryAll)
{
    if (tryAll) return Format("Unable to open a COM Port (Attempted COM 1 through COM 4). Error code: %d", result.error);
    return Format("Unable to open COM Port %d. Error code: %d", port, result.error);
}

} // namespace vidi::shell
