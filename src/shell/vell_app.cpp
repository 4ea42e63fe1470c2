#include "shell/vell_app.h"

#include "fleet/register_location.h"
#include "pages/messages.h"
#include "pages/page_factory.h"
#include "shell/access_level.h"
#include "shell/cmd_line_info.h"
#include "shell/document_manager.h"
#include "shell/fleet_recorder.h"
#include "shell/general_opts.h"
#include "shell/link_controller.h"
#include "shell/main_frame.h"
#include "shell/recovery.h"
#include "shell/resources.h"
#include "shell/splash.h"
#include "shell/vell_doc.h"
#include "shell/window_services.h"
#include "sim/sim_server.h"
#include "vidi/posix_serial_port.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace vidi::shell {

namespace {
constexpr int kSplashMs = 3000;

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
    if (!m_services.pages) m_services.pages = (m_ownPages = std::make_unique<pages::CPageFactory>()).get();
    m_quietMessages = std::make_unique<CQuietMessages>();
    recoveryFolder = CRecoveryFolder::DefaultFolder();
    m_fleetRecorder = std::make_unique<CFleetRecorder>([this] { return fleet::ChooseRegister(m_settings.fleetRegister); }, Messages());
    helpIndexPath = QDir(HelpDirectory()).filePath("index.html");

    m_link = std::make_unique<CLinkController>(*this, m_services.portFactory, m_services.transfers, transferHooks,
                                               showUnknownReply);
    m_documents = std::make_unique<CDocumentManager>(*this, *m_link, saveFileNamePrompt, recoveryFolder);
    m_access = std::make_unique<CAccessLevel>(*this, passwordPrompt);

    // Auto-detection reads an instrument it finds with File, New.
    connect(m_link.get(), &CLinkController::instrumentToRead, m_documents.get(), [this] { m_documents->OnFileNew(); });
    connect(m_link.get(), &CLinkController::autoDetectChanged, this, &CVellApp::autoDetectChanged);
    connect(m_documents.get(), &CDocumentManager::documentOpened, this, &CVellApp::documentOpened);
    connect(m_documents.get(), &CDocumentManager::documentClosed, this, &CVellApp::documentClosed);
}

CVellApp::~CVellApp()
{
    // The pollers and any worker end before the windows and this object go.
    m_link->StopPolling();
    m_mainFrame.reset();
    m_link.reset();
    if (m_demo) m_demo->Stop();
}

IMainWindow* CVellApp::MainWindow() const { return m_mainFrame.get(); }

void CVellApp::OnQuitRequested()
{
    if (m_signalQuit) return; // a second signal changes nothing
    m_signalQuit = true;
    m_link->StopForQuit(); // auto-detection does not resume, File, New does not start
    // A dialog or message box already open (the user's own File, Exit question, a file
    // dialog, a question of the running operation) is closed as Cancel would close it. A
    // transfer's worker writes into a record until it has ended: the documents are kept
    // once no operation runs.
    auto* wait = new QTimer(this);
    wait->setInterval(50);
    auto step = [this, wait] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        if (m_link->OperationRunning()) return;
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
    m_documents->KeepUnsavedDocuments();
    emit exitRequested();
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
        m_documents->RecentFiles().Read(*store);
    }
    if (!m_settings.defaultPath.empty()) QDir::setCurrent(QString::fromStdString(m_settings.defaultPath));

    QStringList rest = args;
    if (rest.removeAll("--demo") + rest.removeAll("-demo") > 0) {
        std::string error;
        if (!StartDemoInstrument(error)) Messages().Tell("The demo instrument could not start: " + error, MsgIcon::Error);
    }

    m_mainFrame = std::make_unique<CMainFrame>(CWindowServices{*this, *m_access, *m_documents, *m_link});

    CAccessCodes codes(m_settings.accessCode1, m_settings.accessCode2);
    CCmdLineInfo info(codes);
    std::vector<std::string> plain;
    for (const QString& arg : rest) plain.push_back(arg.toLocal8Bit().toStdString());
    info.Parse(plain);
    m_access->SetFlags(info.accessFlags);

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
    QTimer::singleShot(0, m_documents.get(), &CDocumentManager::OfferRecoveredDocuments);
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
    m_documents->RecentFiles().Write(*store);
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
    const bool wasPolling = m_link->AutoDetectRunning();
    m_link->SetAutoDetect(false);
    const CSettings previous = m_settings;
    CSettings next = chosen;
    next.port = previousPort;
    m_settings = next;
    // A new port, or a new device for the port, is tried at once; when it fails (the
    // port message has been shown) the previous port and device stay.
    const int port = ValidPortNumber(chosen.port);
    if (port != previousPort || chosen.DevicePath(port) != previous.DevicePath(port)) {
        m_settings.port = port;
        if (!m_link->TestPort()) {
            m_settings.port = previousPort;
            m_settings.portDevices[size_t(port - 1)] = previous.portDevices[size_t(port - 1)];
        }
    }
    if (!m_settings.defaultPath.empty()) QDir::setCurrent(QString::fromStdString(m_settings.defaultPath));
    // The link reads the new options at once (nothing runs on the port now).
    m_link->SettingsChanged();
    if (wasPolling || chosen.autoDetect != previousAutoDetect) m_link->SetAutoDetect(true);
}

CRecentFileList& CVellApp::RecentFiles() { return m_documents->RecentFiles(); }
const PortFactory& CVellApp::LinkPortFactory() const { return m_link->LinkPortFactory(); }
ITransferRunner& CVellApp::Transfers() { return m_link->Transfers(); }
COperationRunner& CVellApp::Operations() { return m_link->Operations(); }
CLinkSession& CVellApp::LinkSession() { return m_link->LinkSession(); }
CPortManager& CVellApp::PortManager() { return m_link->PortManager(); }
uint32_t CVellApp::AccessFlags() const { return m_access->AccessFlags(); }
bool CVellApp::AskPassword(bool force) { return m_access->AskPassword(force); }
CVellDoc* CVellApp::OpenDocumentFile(const QString& path) { return m_documents->OpenDocumentFile(path); }
CVellDoc* CVellApp::OnFileNew() { return m_documents->OnFileNew(); }
void CVellApp::OnFileOpen() { m_documents->OnFileOpen(); }
bool CVellApp::DoSave(CVellDoc& doc, bool saveAs) { return m_documents->DoSave(doc, saveAs); }
void CVellApp::RecordInRegister(CVellDoc& doc) { m_documents->RecordInRegister(doc); }
bool CVellApp::OperationRunning() const { return m_link->OperationRunning(); }
void CVellApp::CloseWhenIdle() { m_link->CloseWhenIdle(); }
bool CVellApp::CloseRequested() const { return m_link->CloseRequested(); }
bool CVellApp::CommitData(bool interactionAllowed) { return m_documents->CommitData(interactionAllowed); }
int CVellApp::KeepUnsavedDocuments() { return m_documents->KeepUnsavedDocuments(); }
void CVellApp::OfferRecoveredDocuments() { m_documents->OfferRecoveredDocuments(); }
bool CVellApp::EnsurePortOpen() { return m_link->EnsurePortOpen(); }
void CVellApp::ClosePort() { m_link->ClosePort(); }
void CVellApp::SetAutoDetect(bool on) { m_link->SetAutoDetect(on); }
bool CVellApp::AutoDetectRunning() { return m_link->AutoDetectRunning(); }

} // namespace vidi::shell
