// The application object: start-up and exit, the settings, the quit signal and the logout.
// It owns the program's parts and wires them: the link to the instruments
// (CLinkController), the documents (CDocumentManager), the access level (CAccessLevel) and
// the main window, which sees each part through its interface.
#pragma once

#include "shell/access_codes.h"
#include "shell/application.h"
#include "shell/dock_settings.h"
#include "shell/settings.h"
#include "shell/transfer_host.h"
#include "vidi/link_session.h"
#include "vidi/serial_port.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace vidi {
class IMessages;
namespace pages {
class IPageFactory;
}
namespace sim {
class CSimServer;
}
} // namespace vidi

namespace vidi::shell {

class CAccessLevel;
class CDocumentManager;
class CFleetRecorder;
class CLinkController;
class CMainFrame;
class COperationRunner;
class CVellDoc;
class ITransferRunner;

// What the shell is given from outside; any service left empty gets the program's own.
struct CShellServices {
    IMessages* messages = nullptr;
    PortFactory portFactory;             // the serial port of the link (default: the POSIX port)
    ITransferRunner* transfers = nullptr; // the Update commands' transfers (default: the link's)
    pages::IPageFactory* pages = nullptr;
};

class CVellApp : public QObject, public IApplication {
    Q_OBJECT
public:
    explicit CVellApp(CShellServices services = {}, QObject* parent = nullptr);
    ~CVellApp() override;

    // Start-up in order: settings, current directory, main frame, command line (`args`
    // without the program name), the document to open, splash screen or main window.
    // False when the program cannot start (a document named on the command line could
    // not be read).
    bool InitInstance(const QStringList& args);
    // Closes the port and writes the settings and the recent-file list.
    void ExitInstance();

    // --- the parts ---
    CLinkController& Link() { return *m_link; }
    CDocumentManager& Documents() { return *m_documents; }
    CAccessLevel& Access() { return *m_access; }
    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    // --- IApplication ---
    CSettings& Settings() override { return m_settings; }
    // The message boxes; after a quit signal, answers that ask no one (Cancel, No, Ok).
    IMessages& Messages() override { return m_signalQuit ? *m_quietMessages : *m_services.messages; }
    IMainWindow* MainWindow() const override;
    pages::IPageFactory& Pages() override { return *m_services.pages; }
    // Records downloads and saved documents in the register the settings name; at start it
    // records the documents that could not be recorded before.
    CFleetRecorder& FleetRecorder() override { return *m_fleetRecorder; }
    bool DemoRunning() const override { return m_demo != nullptr; }
    bool QuittingBySignal() const override { return m_signalQuit; }
    void OnGeneralOptions() override;
    // The Dock window's ports and choices, kept in the settings store as they change.
    CDockSettings ReadDock() const override;
    void WriteDock(const CDockSettings& dock) const override;
    QString HelpIndexPath() const override { return helpIndexPath; }

    // OK of General Options with the values chosen: copies them, tests a changed port,
    // makes the default path current and switches auto-detection.
    void ApplyGeneralOptions(const CSettings& chosen);

    // A quit signal (SIGTERM, SIGINT, SIGHUP): ends the program without a question. A
    // running transfer is asked to stop and waited for; then every document with unsaved
    // changes is kept in the recovery folder and exitRequested is emitted (the settings are
    // written on the way out). No message box opens from the signal on.
    void OnQuitRequested();

    // --- demo instrument ---
    // Starts the simulated instrument on a pseudo-terminal and points COM 1 at it for this
    // run (the settings written at exit keep the user's own port values). False with
    // `error` when the simulator could not start.
    bool StartDemoInstrument(std::string& error, int periodicRecords = 2000, int sessionRecords = 400);

    // --- what the parts do, asked of the application (main and the tests use these) ---
    CRecentFileList& RecentFiles();
    const PortFactory& LinkPortFactory() const;
    ITransferRunner& Transfers();
    COperationRunner& Operations();
    CLinkSession& LinkSession();
    CPortManager& PortManager();
    uint32_t AccessFlags() const;
    bool AskPassword(bool force);
    CVellDoc* OpenDocumentFile(const QString& path);
    CVellDoc* OnFileNew();
    void OnFileOpen();
    bool DoSave(CVellDoc& doc, bool saveAs);
    void RecordInRegister(CVellDoc& doc);
    bool OperationRunning() const;
    void CloseWhenIdle();
    bool CloseRequested() const;
    bool CommitData(bool interactionAllowed);
    int KeepUnsavedDocuments();
    void OfferRecoveredDocuments();
    bool EnsurePortOpen();
    void ClosePort();
    void SetAutoDetect(bool on);
    bool AutoDetectRunning();

    // --- what tests replace ---
    // The Password dialog: returns the text typed, or nothing on Cancel.
    std::function<std::optional<std::string>()> passwordPrompt;
    // The Buffer dialog that shows the raw reply of an instrument of an unknown class.
    std::function<void(const uint8_t* data, size_t length)> showUnknownReply;
    // Hooks around the transfer windows.
    CTransferHooks transferHooks;
    // The Save As file dialog: the path chosen, or empty on Cancel.
    std::function<QString(const QString& proposal)> saveFileNamePrompt;
    // The recovery folder (tests point it elsewhere before InitInstance).
    QString recoveryFolder;

    // The directory of the help pages and the page opened first.
    static QString HelpDirectory();
    QString helpIndexPath;

signals:
    // Auto-detection has started (true) or stopped (false).
    void autoDetectChanged(bool running);
    void documentOpened(CVellDoc* doc);
    // A document window has closed; `serial` is its instrument's serial number.
    void documentClosed(uint32_t serial);
    // The program ends now (a quit signal has been handled).
    void exitRequested();

private:
    std::unique_ptr<QSettings> OpenStore() const;
    // After a quit signal, once no operation runs: keeps the documents and ends.
    void FinishQuit();

    CShellServices m_services;
    std::unique_ptr<IMessages> m_ownMessages;
    std::unique_ptr<pages::IPageFactory> m_ownPages;
    std::unique_ptr<IMessages> m_quietMessages;
    std::unique_ptr<CFleetRecorder> m_fleetRecorder;
    std::unique_ptr<sim::CSimServer> m_demo;
    // The user's own values of what the demo overrides, written at exit instead.
    std::optional<CSettings> m_userPortSettings;
    bool m_signalQuit = false;
    CSettings m_settings;

    std::unique_ptr<CLinkController> m_link;
    std::unique_ptr<CDocumentManager> m_documents;
    std::unique_ptr<CAccessLevel> m_access;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

} // namespace vidi::shell
