#include "shell/link_controller.h"

#include "shell/application.h"
#include "shell/d_buffer.h"
#include "shell/main_window.h"
#include "shell/operation_runner.h"
#include "shell/qt_user_prompt.h"
#include "shell/transfer_runner.h"
#include "vidi/adetect_thread.h"
#include "vidi/port_manager.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QWidget>

namespace vidi::shell {

CLinkController::CLinkController(IApplication& app, PortFactory portFactory, ITransferRunner* transfers,
                                 const CTransferHooks& hooks,
                                 const std::function<void(const uint8_t*, size_t)>& showUnknownReply, QObject* parent)
    : QObject(parent), m_app(app), m_portFactory(std::move(portFactory)), m_showUnknownReply(showUnknownReply),
      m_transfers(transfers)
{
    if (!m_transfers)
        m_transfers = (m_ownTransfers = std::make_unique<CLinkTransferRunner>([this]() -> CPortManager& { return PortManager(); },
                                                                               hooks, m_gate))
                          .get();
    m_operations = std::make_unique<COperationRunner>(m_gate, [this]() -> CLinkSession& { return LinkSession(); },
                                                      *m_transfers, hooks);
    m_gate.idleAfterClose = [this] { CloseAfterOperation(); };
    m_prompt = std::make_unique<CQtUserPrompt>([this]() -> IMessages& { return m_app.Messages(); },
                                               [this](const std::vector<uint8_t>& bytes) { ShowUnknownReply(bytes); },
                                               [this](int port) { OnPortSaved(port); });
    // One port today: the one of the settings.
    auto link = std::make_unique<CPortLink>();
    SyncLinkSettings(link->settings);
    link->session = std::make_unique<CLinkSession>(link->settings, *m_prompt, m_portFactory, &m_known);
    link->session->SetObserver(this);
    m_ports.emplace(link->settings.port, std::move(link));
}

CLinkController::~CLinkController()
{
    StopPolling();
    m_ports.clear();
}

void CLinkController::StopPolling()
{
    for (auto& [port, link] : m_ports) link->session->SetAutoDetect(false);
}

CLinkSession& CLinkController::LinkSession() { return *m_ports.begin()->second->session; }

void CLinkController::KnowInstrument(uint32_t serial) { LinkSession().AutoDetect().AddKnownInstrument(serial); }

void CLinkController::ForgetInstrument(uint32_t serial)
{
    CADetectThread& detect = LinkSession().AutoDetect();
    detect.RemoveKnownInstrument(serial);
    // The user has just closed it: an instrument still on the link is not read again
    // until it leaves.
    if (m_app.Settings().autoDetect && !detect.IsKnownInstrument(serial)) detect.SetAside(serial);
}

void CLinkController::SyncLinkSettings(CLinkSettings& link) const
{
    const CSettings& settings = m_app.Settings();
    link.port = settings.port;
    link.tryAllPorts = settings.tryAllPorts;
    link.fastTransfer = settings.fastTransfer;
    link.autoDetect = settings.autoDetect && !m_gate.CloseRequested();
    link.errorDetail = settings.errorDetail;
    link.newSession = settings.newSession;
    link.newPeriodic = settings.newPeriodic;
    for (int n = 1; n <= kPortCount; ++n) link.devicePaths[n] = settings.DevicePath(n);
}

void CLinkController::UpdateSettings(CLinkSettings& link)
{
    SyncLinkSettings(link);
    KeyByPort();
}

void CLinkController::SettingsChanged()
{
    for (auto& [port, link] : m_ports) SyncLinkSettings(link->settings);
    KeyByPort();
}

void CLinkController::KeyByPort()
{
    for (auto it = m_ports.begin(); it != m_ports.end(); ++it) {
        const int port = it->second->settings.port;
        if (it->first == port || m_ports.count(port)) continue;
        auto node = m_ports.extract(it);
        node.key() = port;
        m_ports.insert(std::move(node));
        return;
    }
}

void CLinkController::PollingChanged(bool polling) { emit autoDetectChanged(polling); }

// The poller reports on its own thread; everything it says reaches the user interface as
// queued calls on this object (dropped with it).
void CLinkController::PollTick() { QueueIndicator(true); }
void CLinkController::PollStopped() { QueueIndicator(false); }

void CLinkController::QueueIndicator(bool poll)
{
    QMetaObject::invokeMethod(
        this,
        [this, poll] {
            if (IMainWindow* window = m_app.MainWindow()) window->ShowPoll(poll);
        },
        Qt::QueuedConnection);
}

void CLinkController::InstrumentFound(uint32_t serial)
{
    QMetaObject::invokeMethod(this, [this, serial] { OnInstrumentFound(serial); }, Qt::QueuedConnection);
}

void CLinkController::OnPortSaved(int port)
{
    m_app.Settings().port = port;
    // The demo's port is for this run only.
    if (!m_app.DemoRunning()) {
        QSettings store(kOrganisation, kApplication);
        WritePortSetting(store, port);
    }
}

void CLinkController::ShowUnknownReply(const std::vector<uint8_t>& bytes)
{
    if (m_showUnknownReply) {
        m_showUnknownReply(bytes.data(), bytes.size());
        return;
    }
    IMainWindow* window = m_app.MainWindow();
    CDBuffer dialog(bytes.data(), bytes.size(), window ? window->Widget() : nullptr);
    dialog.exec();
}

void CLinkController::OnInstrumentFound(uint32_t serial)
{
    // Reports queued before the poller stopped, or while another operation runs, are stale.
    if (!AutoDetectRunning() || OperationRunning() || m_gate.CloseRequested() || !m_app.MainWindow()) return;
    const CADetectThread& detect = LinkSession().AutoDetect();
    if (detect.IsKnownInstrument(serial) || detect.IsSetAside(serial)) return;
    // While the user is in a dialog or a message box the download waits; the poller
    // reports the instrument again on its next pass.
    if (QApplication::activeModalWidget()) return;
    emit instrumentToRead();
}

void CLinkController::CloseAfterOperation()
{
    IMainWindow* window = m_app.MainWindow();
    if (m_app.QuittingBySignal() || !window) return;
    QPointer<QWidget> frame(window->Widget());
    QMetaObject::invokeMethod(
        this,
        [this, frame] {
            if (!frame || frame->close()) return;
            // The user kept the window (Cancel on a question): back to normal.
            m_gate.ClearCloseRequest();
            SetAutoDetect(true);
        },
        Qt::QueuedConnection);
}

bool CLinkController::EnsurePortOpen()
{
    CPortManager& port = PortManager();
    if (port.IsOpen()) return true;
    if (!AutoDetectRunning()) UpdateSettings(port.Settings());
    return port.EnsurePortOpen();
}

void CLinkController::ClosePort()
{
    if (!AutoDetectRunning()) PortManager().ClosePort();
}

bool CLinkController::AutoDetectRunning() { return LinkSession().Polling(); }

void CLinkController::SetAutoDetect(bool on)
{
    // The session itself declines to poll while one of its operations runs; the program
    // also waits while any operation runs or the main window is closing.
    if (on && (!m_app.Settings().autoDetect || m_gate.CloseRequested() || OperationRunning())) return;
    LinkSession().SetAutoDetect(on);
}

} // namespace vidi::shell
