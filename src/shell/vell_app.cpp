#include "shell/vell_app.h"

#include "data/format.h"
#include "fleet/register_location.h"
#include "pages/messages.h"
#include "pages/page_factory.h"
#include "shell/child_frame.h"
#include "shell/cmd_line_info.h"
#include "shell/d_buffer.h"
#include "shell/fleet_recorder.h"
#include "shell/general_opts.h"
#include "shell/main_frame.h"
#include "shell/operation_runner.h"
#include "shell/password_dlg.h"
#include "shell/qt_user_prompt.h"
#include "shell/recovery.h"
#include "shell/resources.h"
#include "shell/splash.h"
#include "shell/status_bar.h"
#include "shell/transfer_runner.h"
#include "shell/vell_doc.h"
#include "sim/sim_server.h"
#include "vidi/adetect_thread.h"
#include "vidi/port_manager.h"
#include "vidi/posix_serial_port.h"

#include <QApplication>
#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace vidi::shell {

namespace {
constexpr int kSplashMs = 3000;
constexpr const char* kFileFilter = "Sentrova  Marovent (*.qvd);;All Files (*)";

// The message boxes once the program ends by a signal: nobody is there to answer, so each
// question takes the answer that changes nothing and no window opens.
class CQuietMessages : public IMessages {
public:
    MsgAnswer Show(const std::string&, MsgIcon, MsgButtons buttons) override
    {
        switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        default: return MsgAnswer::Cancel;
        }
    }
};
} // namespace

CVellApp::CVellApp(CShellServices services, QObject* parent) : QObject(parent), m_services(services)
{
    InitResources();
    if (!m_services.messages) m_services.messages = (m_ownMessages = std::make_unique<CMessageBoxes>()).get();
    if (!m_services.portFactory) m_services.portFactory = [] { return std::make_unique<CPosixSerialPort>(); };
    if (!m_services.transfers) m_services.transfers = (m_ownTransfers = std::make_unique<CLinkTransferRunner>(*this)).get();
    if (!m_services.pages) m_services.pages = (m_ownPages = std::make_unique<pages::CPageFactory>()).get();
    m_quietMessages = std::make_unique<CQuietMessages>();
    recoveryFolder = CRecoveryFolder::DefaultFolder();
    m_operations = std::make_unique<COperationRunner>(*this);
    m_fleetRecorder = std::make_unique<CFleetRecorder>([this] { return fleet::ChooseRegister(m_settings.fleetRegister); }, Messages());
    helpIndexPath = QDir(HelpDirectory()).filePath("index.html");

    m_prompt = std::make_unique<CQtUserPrompt>([this]() -> IMessages& { return Messages(); },
                                               [this](const std::vector<uint8_t>& bytes) { ShowUnknownReply(bytes); },
                                               [this](int port) { OnPortSaved(port); });
    // One port today: the one of the settings.
    auto link = std::make_unique<CPortLink>();
    SyncLinkSettings(link->settings);
    link->session = std::make_unique<CLinkSession>(link->settings, *m_prompt, m_services.portFactory, &m_known);
    link->session->SetObserver(this);
    m_ports.emplace(link->settings.port, std::move(link));

    connect(this, &CVellApp::documentClosed, this, [this](uint32_t serial) {
        CADetectThread& detect = LinkSession().AutoDetect();
        detect.RemoveKnownInstrument(serial);
        // The user has just closed it: an instrument still on the link is not read again
        // until it leaves.
        if (m_settings.autoDetect && !detect.IsKnownInstrument(serial)) detect.SetAside(serial);
    });
}

CVellApp::~CVellApp()
{
    // The pollers and any worker end before the windows and this object go.
    for (auto& [port, link] : m_ports) link->session->SetAutoDetect(false);
    m_mainFrame.reset();
    m_ports.clear();
    if (m_demo) m_demo->Stop();
}

CLinkSession& CVellApp::LinkSession() { return *m_ports.begin()->second->session; }

void CVellApp::SyncLinkSettings(CLinkSettings& link) const
{
    link.port = m_settings.port;
    link.tryAllPorts = m_settings.tryAllPorts;
    link.fastTransfer = m_settings.fastTransfer;
    link.autoDetect = m_settings.autoDetect && !m_closeRequested;
    link.errorDetail = m_settings.errorDetail;
    link.newSession = m_settings.newSession;
    link.newPeriodic = m_settings.newPeriodic;
    for (int n = 1; n <= kPortCount; ++n) link.devicePaths[n] = m_settings.DevicePath(n);
}

void CVellApp::UpdateSettings(CLinkSettings& link)
{
    SyncLinkSettings(link);
    KeyByPort();
}

void CVellApp::KeyByPort()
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

void CVellApp::PollingChanged(bool polling) { emit autoDetectChanged(polling); }

// The poller reports on its own thread; everything it says reaches the user interface as
// queued calls on this object (dropped with it).
void CVellApp::PollTick() { QueueIndicator(true); }
void CVellApp::PollStopped() { QueueIndicator(false); }

void CVellApp::QueueIndicator(bool poll)
{
    QMetaObject::invokeMethod(
        this,
        [this, poll] {
            if (!m_mainFrame) return;
            CAutoDetectIndicator* shown = m_mainFrame->StatusBar()->Indicator();
            poll ? shown->OnPoll() : shown->OnStopped();
        },
        Qt::QueuedConnection);
}

void CVellApp::InstrumentFound(uint32_t serial)
{
    QMetaObject::invokeMethod(this, [this, serial] { OnInstrumentFound(serial); }, Qt::QueuedConnection);
}

void CVellApp::OnPortSaved(int port)
{
    m_settings.port = port;
    // The demo's port is for this run only.
    if (!m_demo) WritePortSetting(*OpenStore(), port);
}

void CVellApp::ShowUnknownReply(const std::vector<uint8_t>& bytes)
{
    if (showUnknownReply) {
        showUnknownReply(bytes.data(), bytes.size());
        return;
    }
    CDBuffer dialog(bytes.data(), bytes.size(), m_mainFrame.get());
    dialog.exec();
}

void CVellApp::OnInstrumentFound(uint32_t serial)
{
    // Reports queued before the poller stopped, or while another operation runs, are stale.
    if (!AutoDetectRunning() || OperationRunning() || m_closeRequested || !m_mainFrame) return;
    const CADetectThread& detect = LinkSession().AutoDetect();
    if (detect.IsKnownInstrument(serial) || detect.IsSetAside(serial)) return;
    // While the user is in a dialog or a message box the download waits; the poller
    // reports the instrument again on its next pass.
    if (QApplication::activeModalWidget()) return;
    OnFileNew();
}

CVellApp::CHostScope::CHostScope(CVellApp& app, CTransferHost& host) : m_app(app), m_previous(app.m_activeHost)
{
    m_app.m_activeHost = &host;
    if (m_app.m_closeRequested) host.CancelRunning();
}

CVellApp::CHostScope::~CHostScope() { m_app.m_activeHost = m_previous; }

CVellApp::COperationScope::COperationScope(CVellApp& app) : m_app(app) { ++m_app.m_activeOperations; }

CVellApp::COperationScope::~COperationScope()
{
    if (--m_app.m_activeOperations == 0 && m_app.m_closeRequested && !m_app.m_signalQuit && m_app.m_mainFrame) {
        QPointer<CMainFrame> frame(m_app.m_mainFrame.get());
        CVellApp* app = &m_app;
        QMetaObject::invokeMethod(
            app,
            [app, frame] {
                if (!frame || frame->close()) return;
                // The user kept the window (Cancel on a question): back to normal.
                app->m_closeRequested = false;
                app->SetAutoDetect(true);
            },
            Qt::QueuedConnection);
    }
}

void CVellApp::CloseWhenIdle()
{
    m_closeRequested = true;
    if (m_activeHost) m_activeHost->CancelRunning();
}

void CVellApp::OnQuitRequested()
{
    if (m_signalQuit) return; // a second signal changes nothing
    m_signalQuit = true;
    m_closeRequested = true; // auto-detection does not resume, File, New does not start
    if (m_activeHost) m_activeHost->CancelRunning();
    // A dialog or message box already open (the user's own File, Exit question, a file
    // dialog, a question of the running operation) is closed as Cancel would close it. A
    // transfer's worker writes into a record until it has ended: the documents are kept
    // once no operation runs.
    auto* wait = new QTimer(this);
    wait->setInterval(50);
    auto step = [this, wait] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        if (OperationRunning()) return;
        wait->stop();
        wait->deleteLater();
        FinishQuit();
    };
    connect(wait, &QTimer::timeout, this, step);
    wait->start();
    step();
}

void CVellApp::FinishQuit()
{
    KeepUnsavedDocuments();
    emit exitRequested();
}

int CVellApp::KeepUnsavedDocuments()
{
    if (!m_mainFrame) return 0;
    const CRecoveryFolder folder(recoveryFolder);
    int kept = 0;
    for (CChildFrame* child : m_mainFrame->Children()) {
        CVellDoc& doc = child->Document();
        if (!doc.IsModified() || !doc.Record() || m_declinedAtLogout.contains(QPointer<CVellDoc>(&doc))) continue;
        const QString name = doc.PathName().isEmpty()
                                 ? QString::fromStdString(Format("p%08d", static_cast<int>(doc.Record()->general.serialNumber)))
                                 : doc.PathName();
        std::string reason;
        if (!folder.Keep(*doc.Record(), name, reason).isEmpty())
            ++kept;
        else // no window may open now: the reason goes where a session's messages go
            std::fprintf(stderr, "sentrova-vidi: %s could not be kept in %s: %s\n", name.toLocal8Bit().constData(),
                         recoveryFolder.toLocal8Bit().constData(), reason.c_str());
    }
    return kept;
}

bool CVellApp::CommitData(bool interactionAllowed)
{
    m_declinedAtLogout.clear();
    if (!m_mainFrame) return true;
    if (!interactionAllowed) {
        KeepUnsavedDocuments();
        return true;
    }
    for (CChildFrame* child : m_mainFrame->Children()) {
        CVellDoc& doc = child->Document();
        if (!doc.IsModified()) continue;
        const std::string text = "Save changes to " + doc.Title().toStdString() + "?";
        switch (Messages().Show(text, MsgIcon::Warning, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Cancel: return false;
        case MsgAnswer::Yes:
            if (!DoSave(doc, false)) return false;
            break;
        default: m_declinedAtLogout << QPointer<CVellDoc>(&doc); break;
        }
    }
    return true;
}

void CVellApp::OfferRecoveredDocuments()
{
    const QStringList kept = CRecoveryFolder(recoveryFolder).Kept();
    if (kept.isEmpty() || m_signalQuit) return;
    std::string text = kept.size() == 1 ? "A document that was not saved when the program last ended was kept:\n"
                                        : "Documents that were not saved when the program last ended were kept:\n";
    for (const QString& file : kept) text += "\n    " + QFileInfo(file).fileName().toStdString();
    text += "\n\nOpen shows them as unsaved documents; Discard deletes them.";
    const MsgAnswer answer = Messages().Show(text, MsgIcon::Question, MsgButtons::OpenDiscard);
    if (answer == MsgAnswer::No) {
        for (const QString& file : kept) QFile::remove(file);
        return;
    }
    if (answer != MsgAnswer::Yes || !m_mainFrame) return;
    for (const QString& file : kept) {
        auto doc = std::make_unique<CVellDoc>();
        if (!doc->OnOpenRecovered(file)) {
            Messages().Tell(Format("Could not read %s", QDir::toNativeSeparators(file).toLocal8Bit().constData()),
                            MsgIcon::None);
            continue;
        }
        QFile::remove(file); // the document holds it now, unsaved
        CVellDoc* opened = doc.get();
        LinkSession().AutoDetect().AddKnownInstrument(opened->Record()->general.serialNumber);
        m_mainFrame->AddDocument(std::move(doc));
        emit documentOpened(opened);
    }
}

std::unique_ptr<QSettings> CVellApp::OpenStore() const { return std::make_unique<QSettings>(kOrganisation, kApplication); }

CDockSettings CVellApp::ReadDock() const { return ReadDockSettings(*OpenStore()); }

void CVellApp::WriteDock(const CDockSettings& dock) const
{
    if (!m_demo) WriteDockSettings(*OpenStore(), dock);
}

QString CVellApp::HelpDirectory()
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {appDir.filePath("help"), appDir.filePath("../share/sentrova-vidi/help")})
        if (QFileInfo(QDir(candidate).filePath("index.html")).isReadable()) return QDir::cleanPath(candidate);
    return QDir::cleanPath(appDir.filePath("help"));
}

bool CVellApp::InitInstance(const QStringList& args)
{
    {
        auto store = OpenStore();
        m_settings = ReadSettings(*store, QDir::currentPath().toStdString());
        m_recent.Read(*store);
    }
    if (!m_settings.defaultPath.empty()) QDir::setCurrent(QString::fromStdString(m_settings.defaultPath));

    QStringList rest = args;
    if (rest.removeAll("--demo") + rest.removeAll("-demo") > 0) {
        std::string error;
        if (!StartDemoInstrument(error)) Messages().Tell("The demo instrument could not start: " + error, MsgIcon::Error);
    }

    m_mainFrame = std::make_unique<CMainFrame>(*this);

    CAccessCodes codes(m_settings.accessCode1, m_settings.accessCode2);
    CCmdLineInfo info(codes);
    std::vector<std::string> plain;
    for (const QString& arg : rest) plain.push_back(arg.toLocal8Bit().toStdString());
    info.Parse(plain);
    m_accessFlags = info.accessFlags;

    if (!info.fileName.empty() && !OpenDocumentFile(QString::fromLocal8Bit(info.fileName.c_str()))) return false;

    if (info.showSplash) {
        auto* splash = new CSplash(m_mainFrame.get(), Qt::WindowNoState, kSplashMs);
        connect(splash, &CSplash::autoDetectRequested, this, [this] { SetAutoDetect(true); });
        splash->show();
    } else {
        CentreOnScreen(m_mainFrame.get());
        m_mainFrame->show();
        SetAutoDetect(m_settings.autoDetect);
    }
    // Documents the register could not take earlier are recorded once the window is up.
    QTimer::singleShot(0, m_fleetRecorder.get(), &CFleetRecorder::CatchUp);
    // Documents kept when the program last ended without questions are offered again.
    QTimer::singleShot(0, this, &CVellApp::OfferRecoveredDocuments);
    return true;
}

void CVellApp::ExitInstance()
{
    SetAutoDetect(false);
    ClosePort();
    auto store = OpenStore();
    CSettings written = m_settings;
    if (m_userPortSettings) {
        written.port = m_userPortSettings->port;
        written.tryAllPorts = m_userPortSettings->tryAllPorts;
        written.autoDetect = m_userPortSettings->autoDetect;
        written.portDevices = m_userPortSettings->portDevices;
    }
    WriteSettings(*store, written);
    m_recent.Write(*store);
}

bool CVellApp::AskPassword(bool force)
{
    if (!force && (m_accessFlags & (kAccessFirst | kAccessSecond)) != 0) return true;
    std::optional<std::string> typed;
    if (passwordPrompt) {
        typed = passwordPrompt();
    } else {
        CPasswordDlg dialog(m_mainFrame.get());
        if (dialog.exec() == QDialog::Accepted) typed = dialog.Text().toLocal8Bit().toStdString();
    }
    if (!typed) return false;
    const uint32_t flag = CAccessCodes(m_settings.accessCode1, m_settings.accessCode2).Match(*typed, /*ignoreCase=*/true);
    if (flag == 0) {
        Messages().Tell("Incorrect Password", MsgIcon::Warning);
        return false;
    }
    GrantAccess(flag);
    return true;
}

void CVellApp::GrantAccess(uint32_t flag)
{
    m_accessFlags |= flag;
    if (flag == kAccessSecond && m_mainFrame)
        for (CChildFrame* child : m_mainFrame->Children()) child->RefreshPageList();
    emit accessFlagsChanged(m_accessFlags);
}

CVellDoc* CVellApp::OpenDocumentFile(const QString& path)
{
    // A file already open is brought to the front instead of being opened twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_mainFrame) {
        for (CChildFrame* child : m_mainFrame->Children()) {
            if (child->Document().PathName() == absolute) {
                if (auto* window = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
                    m_mainFrame->MdiArea()->setActiveSubWindow(window);
                return &child->Document();
            }
        }
    }
    auto doc = std::make_unique<CVellDoc>();
    if (!doc->OnOpenDocument(path)) {
        m_recent.Remove(absolute.toStdString());
        if (m_mainFrame) m_mainFrame->RebuildRecentFiles();
        Messages().Tell(Format("Could not read %s", QDir::toNativeSeparators(path).toLocal8Bit().constData()), MsgIcon::None);
        return nullptr;
    }
    m_recent.Add(absolute.toStdString());
    CVellDoc* opened = doc.get();
    if (const CSentrova* record = opened->Record()) LinkSession().AutoDetect().AddKnownInstrument(record->general.serialNumber);
    if (m_mainFrame) {
        m_mainFrame->AddDocument(std::move(doc));
        m_mainFrame->RebuildRecentFiles();
    }
    emit documentOpened(opened);
    return opened;
}

void CVellApp::RecordInRegister(CVellDoc& doc)
{
    if (!DemoRunning() && doc.Record()) m_fleetRecorder->RecordDownload(*doc.Record());
}

void CVellApp::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(m_mainFrame.get(), "Open", QDir::currentPath(), kFileFilter);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

bool CVellApp::DoSave(CVellDoc& doc, bool saveAs)
{
    QString path = doc.PathName();
    if (saveAs || path.isEmpty()) {
        const QString proposal = doc.SaveAsProposal(QDir::currentPath());
        if (saveFileNamePrompt) {
            path = saveFileNamePrompt(proposal);
        } else {
            QFileDialog dialog(m_mainFrame.get(), "Save As", proposal, kFileFilter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix("qvd");
            dialog.selectFile(proposal);
            path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        }
        if (path.isEmpty()) return false;
    }
    std::string reason;
    if (!doc.OnSaveDocument(path, &reason)) {
        std::string text = "Failed to save document.";
        if (!reason.empty()) text += "\n\n" + reason;
        Messages().Tell(text, MsgIcon::Error);
        return false;
    }
    m_recent.Add(QFileInfo(path).absoluteFilePath().toStdString());
    if (m_mainFrame) m_mainFrame->RebuildRecentFiles();
    // The register keeps where each download is saved.
    if (!DemoRunning()) m_fleetRecorder->RecordSaved(QFileInfo(path).absoluteFilePath());
    return true;
}

void CVellApp::OnGeneralOptions()
{
    CGeneralOpts dialog(m_settings, m_mainFrame.get());
    if (dialog.exec() == QDialog::Accepted) ApplyGeneralOptions(dialog.Values());
}

void CVellApp::ApplyGeneralOptions(const CSettings& chosen)
{
    const int previousPort = m_settings.port;
    const bool previousAutoDetect = m_settings.autoDetect;
    // The poller reads the port and the settings: it pauses while they change.
    const bool wasPolling = AutoDetectRunning();
    SetAutoDetect(false);
    const CSettings previous = m_settings;
    CSettings next = chosen;
    next.port = previousPort;
    m_settings = next;
    // A new port, or a new device for the port, is tried at once; when it fails (the
    // port message has been shown) the previous port and device stay.
    const int port = ValidPortNumber(chosen.port);
    if (port != previousPort || chosen.DevicePath(port) != previous.DevicePath(port)) {
        m_settings.port = port;
        if (!LinkSession().TestPort()) {
            m_settings.port = previousPort;
            m_settings.portDevices[size_t(port - 1)] = previous.portDevices[size_t(port - 1)];
        }
    }
    if (!m_settings.defaultPath.empty()) QDir::setCurrent(QString::fromStdString(m_settings.defaultPath));
    // The link reads the new options at once (nothing runs on the port now).
    for (auto& [port, link] : m_ports) SyncLinkSettings(link->settings);
    KeyByPort();
    if (wasPolling || chosen.autoDetect != previousAutoDetect) SetAutoDetect(true);
}

bool CVellApp::EnsurePortOpen()
{
    CPortManager& port = PortManager();
    if (port.IsOpen()) return true;
    if (!AutoDetectRunning()) UpdateSettings(port.Settings());
    return port.EnsurePortOpen();
}

void CVellApp::ClosePort()
{
    if (!AutoDetectRunning()) PortManager().ClosePort();
}

bool CVellApp::AutoDetectRunning() { return LinkSession().Polling(); }

void CVellApp::SetAutoDetect(bool on)
{
    // The session itself declines to poll while one of its operations runs; the program
    // also waits while any operation runs or the main window is closing.
    if (on && (!m_settings.autoDetect || m_closeRequested || OperationRunning())) return;
    LinkSession().SetAutoDetect(on);
}

} // namespace vidi::shell
