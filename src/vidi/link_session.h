// One serial port and everything that talks through it: the port itself, the polling of
// auto-detection on it, and the one frame every operation with an instrument runs in:
// polling paused, the port opened, the operation's transfers, the port closed, polling
// resumed. A session runs one operation at a time and is driven from one thread (its
// owner's). Sessions on different ports share nothing but the list of instruments open in
// documents, and may run at the same time.
#pragma once

#include "vidi/adetect_thread.h"
#include "vidi/known_instruments.h"
#include "vidi/link_settings.h"
#include "vidi/port_manager.h"
#include "vidi/serial_port.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vidi {

class CSentrova;
class CThreadDlg;
class ITransferHost;

// What a session tells its owner. Transfers report their own progress through their host.
class ILinkObserver {
public:
    virtual ~ILinkObserver() = default;
    // On the owner's thread, with nothing running on the port, just before the session
    // opens it (for an operation, a port test or polling): the owner brings the settings
    // up to date.
    virtual void UpdateSettings(CLinkSettings& settings) { (void)settings; }
    // Polling has started (true) or ended (false). On the owner's thread.
    virtual void PollingChanged(bool polling) { (void)polling; }
    // --- on the poller's thread ---
    // Before and after each identify attempt.
    virtual void PollTick() {}
    // The poller has left its loop.
    virtual void PollStopped() {}
    // An instrument answered that is neither open in a document nor set aside.
    virtual void InstrumentFound(uint32_t serial) { (void)serial; }
};

// How the frame of one operation ended.
enum class FrameResult {
    Ran,        // the port opened and the operation ran
    PortFailed, // the port did not open (its message has been shown); nothing was sent
    Busy,       // another operation runs on this port; nothing was done
};

class CLinkSession {
public:
    // `settings` are this port's, kept by the owner (and brought up to date through the
    // observer). `known`: the instruments open in documents, shared by the sessions of one
    // program; without it the session keeps a list of its own.
    CLinkSession(CLinkSettings& settings, IUserPrompt& prompt, PortFactory factory, CKnownInstruments* known = nullptr);
    // Stops polling (waiting for the poller) and closes the port.
    ~CLinkSession();
    CLinkSession(const CLinkSession&) = delete;
    CLinkSession& operator=(const CLinkSession&) = delete;

    // Set before polling starts or an operation runs; nullptr for none.
    void SetObserver(ILinkObserver* observer) { m_observer = observer; }

    // The port, which transfers are made on.
    CPortManager& Port() { return m_port; }
    const CPortManager& Port() const { return m_port; }
    CLinkSettings& Settings() { return m_port.Settings(); }
    IUserPrompt& Prompt() { return m_port.Prompt(); }
    // The poller: the known-instrument list and the instruments set aside on this port.
    CADetectThread& AutoDetect() { return *m_poller; }
    CKnownInstruments& KnownInstruments() { return *m_known; }

    // --- polling ---
    // On, when the "auto detect" setting is on and no operation runs: opens the port and
    // starts polling (a port that does not open is reported once). Off: stops polling,
    // waits for the current pass to end and closes the port.
    void SetAutoDetect(bool on);
    bool Polling() const { return m_polling; }

    // --- operations ---
    // The frame of every operation: polling off, the port opened, `withPort`, the port
    // closed, then `afterClose` (told whether the port had opened; also run when it did
    // not) and polling on again. Decisions that must come before the poller looks again
    // (the questions of a download, a new document) belong in `afterClose`.
    FrameResult Run(const std::function<void()>& withPort, const std::function<void(bool portOpened)>& afterClose = {});
    // One transfer on `record` in the frame. True when the port opened and the transfer
    // was complete.
    bool RunTransfer(CThreadDlg& transfer, CSentrova& record, ITransferHost& host);
    // An operation runs on this port.
    bool Busy() const { return m_busy; }

    // The port of the settings tried at once (one chosen in the options): polling stops,
    // the port opens and closes again. False when it did not open (its message has been
    // shown). Polling stays off; the caller decides whether it resumes.
    bool TestPort();

private:
    void StopPolling();
    void UpdateSettings();

    std::unique_ptr<CKnownInstruments> m_ownKnown;
    CKnownInstruments* m_known;
    CPortManager m_port;
    std::unique_ptr<CADetectThread> m_poller;
    std::atomic<ILinkObserver*> m_observer{nullptr};
    std::atomic<bool> m_polling{false};
    std::atomic<bool> m_busy{false};
};

} // namespace vidi
