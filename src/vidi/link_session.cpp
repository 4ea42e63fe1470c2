/*
 * Gives operations and background polling turns on one port. Run claims the session, stops the
 * poller, opens the port for the operation, closes it and lets polling resume. StopPolling is the
 * common way to quiet the port, and SetAutoDetect is the one place that starts the poller.
 */
#include "vidi/link_session.h"

#include "vidi/thread_dlg.h"

namespace vidi {

// The poller keeps working with the port and the known list, so both are declared, and thus built,
// before it.
CLinkSession::CLinkSession(CLinkSettings& settings, IUserPrompt& prompt, PortFactory factory, CKnownInstruments* known)
    : m_ownKnown(known ? nullptr : std::make_unique<CKnownInstruments>()), m_known(known ? known : m_ownKnown.get()),
      m_port(settings, prompt, std::move(factory)), m_poller(std::make_unique<CADetectThread>(m_port, *m_known))
{
    // The poller's reports go to whichever observer is set when they happen.
    m_poller->onTick = [this] {
        // The pointer is loaded once, so the null test and the call use the same observer even if
        // another thread changes it.
        if (ILinkObserver* o = m_observer) o->PollTick();
    };
    m_poller->onStopped = [this] {
        if (ILinkObserver* o = m_observer) o->PollStopped();
    };
    m_poller->onFound = [this](uint32_t serial) {
        if (ILinkObserver* o = m_observer) o->InstrumentFound(serial);
    };
}

CLinkSession::~CLinkSession()
{
    // Cleared first, so that stopping the poller no longer calls into the owner.
    m_observer = nullptr;
    StopPolling();
    m_port.ClosePort();
}

void CLinkSession::UpdateSettings()
{
    if (ILinkObserver* o = m_observer) o->UpdateSettings(m_port.Settings());
}

void CLinkSession::StopPolling()
{
    // The stop request must precede the lock, or the wait for the poller's loop would not end.
    m_poller->RequestStop();
    {
        // The poller holds the lock for its whole loop: taking it waits for its pass to end.
        std::lock_guard lock(m_port.PortLock());
        m_port.ClosePort();
    }
    m_poller->JoinWorker();
    // Only the call that really ends polling reports it.
    if (!m_polling.exchange(false)) return;
    if (ILinkObserver* o = m_observer) o->PollingChanged(false);
}

void CLinkSession::SetAutoDetect(bool on)
{
    if (!on) {
        StopPolling();
        m_port.ClosePort();
        return;
    }
    // An operation resumes polling itself when it ends.
    if (m_busy || m_polling) return;
    UpdateSettings();
    if (!m_port.Settings().autoDetect) return;
    // Resuming after an operation whose port failed: that failure has been shown once.
    if (!m_port.IsOpen() && !m_port.OpenPort()) {
        if (!m_port.ErrorReported()) m_port.ReportPortError();
        return;
    }
    if (!m_poller->StartPolling()) {
        m_port.ClosePort();
        return;
    }
    m_polling = true;
    if (ILinkObserver* o = m_observer) o->PollingChanged(true);
}

FrameResult CLinkSession::Run(const std::function<void()>& withPort, const std::function<void(bool portOpened)>& afterClose)
{
    // Testing and claiming are one atomic step.
    if (m_busy.exchange(true)) return FrameResult::Busy;
    StopPolling();
    UpdateSettings();
    const bool opened = m_port.EnsurePortOpen();
    if (opened && withPort) withPort();
    m_port.ClosePort();
    if (afterClose) afterClose(opened);
    // Released before resuming, since SetAutoDetect returns early while the session is busy.
    m_busy = false;
    SetAutoDetect(true);
    return opened ? FrameResult::Ran : FrameResult::PortFailed;
}

bool CLinkSession::RunTransfer(CThreadDlg& transfer, CSentrova& record, ITransferHost& host)
{
    bool complete = false;
    // Stays false when the frame was busy or the port failed, as the lambda is then not run.
    Run([&] { complete = transfer.RunTransfer(record, host); });
    return complete;
}

bool CLinkSession::TestPort()
{
    if (m_busy) return false;
    StopPolling();
    UpdateSettings();
    const bool opened = m_port.EnsurePortOpen();
    m_port.ClosePort();
    return opened;
}

} // namespace vidi
