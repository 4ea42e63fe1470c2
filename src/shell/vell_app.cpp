#include "shell/vell_app.h"

#include "data/format.h"
#include "shell/child_frame.h"
#include "shell/cmd_line_info.h"
#include "shell/general_opts.h"
#include "shell/main_frame.h"
#include "shell/messages.h"
#include "shell/grid_pages.h"
#include "shell/page_factory.h"
#include "shell/password_dlg.h"
#include "shell/port_control.h"
#include "shell/resources.h"
#include "shell/splash.h"
#include "shell/transfer_runner.h"
#include "shell/vell_doc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

namespace vidi::shell {

namespace {
constexpr int kSplashMs = 3000;
constexpr const char* kFileFilter = "Sentrova  Marovent (*.qvd);;All Files (*)";
} // namespace

CVellApp::CVellApp(CShellServices services, QObject* parent) : QObject(parent), m_services(services)
{
    InitResources();
    if (!m_services.messages) m_services.messages = (m_ownMessages = std::make_unique<CMessageBoxes>()).get();
    if (!m_services.port) m_services.port = (m_ownPort = std::make_unique<CDevicePortControl>()).get();
    if (!m_services.transfers) m_services.transfers = (m_ownTransfers = std::make_unique<CNoLinkRunner>()).get();
    if (!m_services.pages) m_services.pages = (m_ownPages = std::make_unique<CGridPageFactory>()).get();
    helpIndexPath = QDir(HelpDirectory()).filePath("index.html");
}

CVellApp::~CVellApp()
{
    m_mainFrame.reset();
}

std::unique_ptr<QSettings> CVellApp::OpenStore() const { return std::make_unique<QSettings>(kOrganisation, kApplication); }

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

    m_mainFrame = std::make_unique<CMainFrame>(*this);

    CAccessCodes codes(m_settings.accessCode1, m_settings.accessCode2);
    CCmdLineInfo info(codes);
    std::vector<std::string> plain;
    for (const QString& arg : args) plain.push_back(arg.toLocal8Bit().toStdString());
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
    return true;
}

void CVellApp::ExitInstance()
{
    SetAutoDetect(false);
    ClosePort();
    auto store = OpenStore();
    WriteSettings(*store, m_settings);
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
    if (m_mainFrame) {
        m_mainFrame->AddDocument(std::move(doc));
        m_mainFrame->RebuildRecentFiles();
    }
    emit documentOpened(opened);
    return opened;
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
    CSettings next = chosen;
    next.port = previousPort;
    next.autoDetect = previousAutoDetect;
    m_settings = next;
    if (chosen.port != previousPort) {
        ClosePort();
        m_settings.port = SanitisedPort(chosen.port);
        if (!EnsurePortOpen()) m_settings.port = previousPort;
        ClosePort();
    }
    if (!m_settings.defaultPath.empty()) QDir::setCurrent(QString::fromStdString(m_settings.defaultPath));
    if (chosen.autoDetect != previousAutoDetect) {
        m_settings.autoDetect = chosen.autoDetect;
        SetAutoDetect(chosen.autoDetect);
    }
}

bool CVellApp::EnsurePortOpen()
{
    if (Port().IsOpen()) return true;
    const CPortOpenResult result = Port().OpenPort(m_settings.port, m_settings.tryAllPorts, m_settings.portDevices);
    if (!result.ok) {
        Messages().Tell(PortErrorText(result, m_settings.port, m_settings.tryAllPorts), MsgIcon::Error);
        return false;
    }
    m_settings.port = result.port;
    WritePortSetting(*OpenStore(), result.port);
    return true;
}

void CVellApp::ClosePort() { Port().ClosePort(); }

void CVellApp::SetAutoDetect(bool on)
{
    if (on && m_settings.autoDetect) {
        if (m_autoDetectRunning || !EnsurePortOpen()) return;
        m_autoDetectRunning = true;
        emit autoDetectChanged(true);
        return;
    }
    if (m_autoDetectRunning) {
        m_autoDetectRunning = false;
        emit autoDetectChanged(false); // the poller stops before this returns
    }
    ClosePort();
}

} // namespace vidi::shell
