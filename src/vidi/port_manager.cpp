/*
 * Opens, configures and closes one serial port and times how long an operation on it goes without
 * progress. EnsurePortOpen restarts the clock, calls OpenPort if the port is closed and shows the
 * error text on failure. m_portOpen turns true only after both opening and configuring succeed, so
 * Port() never hands out a half-prepared port. The settings are held by reference, so a port found
 * by the search changes them for their owner too.
 */
#include "vidi/port_manager.h"

#include "data/format.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace vidi {

namespace {

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

CPortManager::CPortManager(CLinkSettings& settings, IUserPrompt& prompt, PortFactory factory)
    : m_settings(settings), m_prompt(prompt), m_factory(std::move(factory))
{
    m_settings.port = ValidPortNumber(m_settings.port);
    RestartStallClock();
}

CPortManager::~CPortManager() { ClosePort(); }

bool CPortManager::TryOpen(int port)
{
    // The port object is made once and reused by later attempts; if the factory gives null, the
    // attempt fails and the next one asks again.
    if (!m_port) m_port = m_factory();
    if (!m_port) return false;
    m_lastDevice = m_settings.DevicePath(port);
    return m_port->Open(m_lastDevice);
}

bool CPortManager::OpenPort()
{
    if (m_port) m_port->Close();
    m_portOpen = false;
    bool opened = TryOpen(m_settings.port);
    // The search starts at COM 1 whatever was tried before: with port 2 set and only 3 usable, the
    // order is 2, 1, 2, 3, and 3 becomes the port.
    if (!opened && m_settings.tryAllPorts) {
        for (int n = 1; n <= 4 && !opened; ++n) {
            if (TryOpen(n)) {
                opened = true;
                m_settings.port = n;
            }
        }
    }
    if (!opened) {
        // After a search this is the error of COM 4, the last attempt, as is the device in
        // m_lastDevice.
        m_lastPortError = m_port ? static_cast<uint32_t>(m_port->LastError()) : 0;
        return false;
    }
    if (!m_port->Configure()) {
        // A handle that cannot be configured is of no use: it is closed at once.
        m_lastPortError = static_cast<uint32_t>(m_port->LastError());
        m_port->Close();
        return false;
    }
    if (settleMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    m_prompt.SavePort(m_settings.port);
    m_portOpen = true;
    m_errorReported = false;
    return true;
}

void CPortManager::RestartStallClock() { m_lastProgressMs = SteadyMs(); }

bool CPortManager::LinkStalled() const
{
    // With a limit of 5000, a link silent for exactly 5000 ms is not yet stalled; at 5001 it is.
    return m_settings.stallLimitMs > 0 && SteadyMs() - m_lastProgressMs > m_settings.stallLimitMs;
}

int CPortManager::StallMsLeft() const
{
    if (m_settings.stallLimitMs <= 0) return -1;
    const int64_t left = m_settings.stallLimitMs - (SteadyMs() - m_lastProgressMs);
    return static_cast<int>(std::max<int64_t>(left, 0));
}

bool CPortManager::EnsurePortOpen()
{
    RestartStallClock();
    if (m_portOpen) return true;
    if (OpenPort()) return true;
    ReportPortError();
    return false;
}

std::string CPortManager::PortErrorText() const
{
    std::string text =
        m_settings.tryAllPorts
            ? Format("Unable to open a COM Port (Attempted COM 1 through COM 4). Error code: %d", static_cast<int>(m_lastPortError))
            : Format("Unable to open COM Port %d. Error code: %d", m_settings.port, static_cast<int>(m_lastPortError));
    // The device and the system's reason, on a line of their own.
    if (!m_lastDevice.empty()) {
        text += "\n" + m_lastDevice;
        if (m_lastPortError != 0) text += ": " + std::system_category().message(static_cast<int>(m_lastPortError));
    }
    return text;
}

void CPortManager::ReportPortError()
{
    m_errorReported = true;
    m_prompt.ShowError(PortErrorText());
}

bool CPortManager::ChangePort(int port)
{
    port = ValidPortNumber(port);
    if (port == m_settings.port) return true;
    const int previous = m_settings.port;
    // EnsurePortOpen returns at once for an open port, so the old one must be closed first or the
    // new number would never be tried.
    ClosePort();
    m_settings.port = port;
    const bool ok = EnsurePortOpen();
    if (!ok) m_settings.port = previous;
    ClosePort();
    return ok;
}

bool CPortManager::ClosePort()
{
    if (m_portOpen && m_port) m_port->Close();
    m_portOpen = false;
    return true;
}

} // namespace vidi
