// The desktop program's link to its instruments: the link session of each port (one today:
// the port of the settings), auto-detection on it, and the frame every instrument operation
// runs in (one at a time in the whole program, the transfer windows, the main window
// closing once the operation has ended).
#pragma once

#include "shell/link_control.h"
#include "shell/operation_gate.h"
#include "vidi/known_instruments.h"
#include "vidi/link_session.h"
#include "vidi/link_settings.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vidi::shell {

class CQtUserPrompt;
class IApplication;
class ITransferRunner;
struct CTransferHooks;

class CLinkController : public QObject, public ILinkController, private ILinkObserver {
    Q_OBJECT
public:
    // `transfers`: the Update commands' transfers (nullptr: the link's, with their windows).
    // `showUnknownReply`, when set, replaces the Buffer dialog (tests).
    CLinkController(IApplication& app, PortFactory portFactory, ITransferRunner* transfers, const CTransferHooks& hooks,
                    const std::function<void(const uint8_t*, size_t)>& showUnknownReply, QObject* parent = nullptr);
    // The pollers and any worker end first.
    ~CLinkController() override;

    COperationRunner& Operations() override { return *m_operations; }
    CPortManager& PortManager() override { return LinkSession().Port(); }
    const PortFactory& LinkPortFactory() const override { return m_portFactory; }
    bool OperationRunning() const override { return m_gate.Running(); }
    void CloseWhenIdle() override { m_gate.RequestClose(); }
    bool CloseRequested() const override { return m_gate.CloseRequested(); }
    void SetAutoDetect(bool on) override;
    void KnowInstrument(uint32_t serial) override;
    void ForgetInstrument(uint32_t serial) override;

    ITransferRunner& Transfers() { return *m_transfers; }
    // The link session of the port of the settings: its port, its polling and the frame
    // of every operation on it.
    CLinkSession& LinkSession();
    bool AutoDetectRunning();
    // The port outside operations.
    bool EnsurePortOpen();
    void ClosePort();
    // The port of the settings tried at once; false when it did not open.
    bool TestPort() { return LinkSession().TestPort(); }
    // The settings have changed (nothing runs on the port): the sessions read them.
    void SettingsChanged();
    // A quit signal: the running transfer is asked to stop; nothing starts any more.
    void StopForQuit() { m_gate.RequestClose(); }
    // Stops every poller (before the windows go).
    void StopPolling();

signals:
    // Auto-detection has started (true) or stopped (false).
    void autoDetectChanged(bool running);
    // Auto-detection found an instrument that is to be read (File, New).
    void instrumentToRead();

private:
    // One port of the program: its settings as the link reads them and its session.
    struct CPortLink {
        CLinkSettings settings;
        std::unique_ptr<CLinkSession> session;
    };

    // What the link sessions report (ILinkObserver).
    void UpdateSettings(CLinkSettings& link) override;
    void PollingChanged(bool polling) override;
    void PollTick() override;
    void PollStopped() override;
    void InstrumentFound(uint32_t serial) override;
    // Copies the settings the link reads into `link` (only while no worker runs).
    void SyncLinkSettings(CLinkSettings& link) const;
    // Each session under the port it serves now.
    void KeyByPort();
    // Moves the status bar's auto-detection indicator (from the poller's thread).
    void QueueIndicator(bool poll);
    void OnPortSaved(int port);
    void OnInstrumentFound(uint32_t serial);
    void ShowUnknownReply(const std::vector<uint8_t>& bytes);
    // The last operation has ended while the main window waits to close.
    void CloseAfterOperation();

    IApplication& m_app;
    PortFactory m_portFactory;
    const std::function<void(const uint8_t*, size_t)>& m_showUnknownReply;
    COperationGate m_gate;
    std::unique_ptr<ITransferRunner> m_ownTransfers;
    ITransferRunner* m_transfers;
    std::unique_ptr<COperationRunner> m_operations;
    std::unique_ptr<CQtUserPrompt> m_prompt;
    // The instruments open in documents, which no port's auto-detection reads again.
    CKnownInstruments m_known;
    // The link session of each port, by port number.
    std::map<int, std::unique_ptr<CPortLink>> m_ports;
};

} // namespace vidi::shell
