// The application object: start-up and exit, settings, access level, the port frame around
// every instrument operation, and opening documents.
#pragma once

#include "shell/access_codes.h"
#include "shell/dock_settings.h"
#include "shell/settings.h"
#include "shell/transfer_host.h"
#include "vidi/link_session.h"
#include "vidi/link_settings.h"
#include "vidi/serial_port.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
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

class CFleetRecorder;
class CMainFrame;
class CVellDoc;
class ITransferRunner;
class CQtUserPrompt;
class COperationRunner;

// What the shell is given from outside; any service left empty gets the program's own.
struct CShellServices {
    IMessages* messages = nullptr;
    PortFactory portFactory;             // the serial port of the link (default: the POSIX port)
    ITransferRunner* transfers = nullptr; // the Update commands' transfers (default: the link's)
    pages::IPageFactory* pages = nullptr;
};

class CVellApp : public QObject, private ILinkObserver {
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

    CSettings& Settings() { return m_settings; }
    CRecentFileList& RecentFiles() { return m_recent; }
    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    // The message boxes; after a quit signal, answers that ask no one (Cancel, No, Ok).
    IMessages& Messages() { return m_signalQuit ? *m_quietMessages : *m_services.messages; }
    // The serial port every link of the program uses (the Dock's ports too).
    const PortFactory& LinkPortFactory() const { return m_services.portFactory; }
    // The Dock window's ports and choices, kept in the settings store as they change.
    CDockSettings ReadDock() const;
    void WriteDock(const CDockSettings& dock) const;
    ITransferRunner& Transfers() { return *m_services.transfers; }
    // The frame around every operation that talks to the instrument.
    COperationRunner& Operations() { return *m_operations; }
    pages::IPageFactory& Pages() { return *m_services.pages; }
    // The link session of the port of the settings: its port, its polling and the frame
    // of every operation on it. The program keeps one session per port (one today).
    CLinkSession& LinkSession();
    // That session's port, which transfers are made on.
    CPortManager& PortManager() { return LinkSession().Port(); }

    // --- access level ---
    uint32_t AccessFlags() const { return m_accessFlags; }
    // True when a code is already given (and not forced) or the user types one.
    bool AskPassword(bool force);
    // Replaces the Password dialog (tests): returns the text typed, or nothing on Cancel.
    std::function<std::optional<std::string>()> passwordPrompt;

    // --- documents ---
    // Opens `path` in a new document window; "Could not read %s" when that fails.
    CVellDoc* OpenDocumentFile(const QString& path);
    // File, New: reads the instrument on the port into a new document (also what
    // auto-detection runs when an instrument appears). Returns the new document or nullptr.
    CVellDoc* OnFileNew();
    // Shows the raw reply of an instrument of an unknown class (the Buffer dialog; tests
    // replace it).
    std::function<void(const uint8_t* data, size_t length)> showUnknownReply;
    // Hooks around the transfer windows (tests answer them).
    CTransferHooks transferHooks;
    // True while an instrument operation (File, New or an Update command) runs.
    bool OperationRunning() const { return m_activeOperations > 0; }
    // The main window wants to close while an operation runs: the running transfer is
    // asked to stop, and the window closes when the operation has ended.
    void CloseWhenIdle();
    bool CloseRequested() const { return m_closeRequested; }
    // A quit signal (SIGTERM, SIGINT, SIGHUP): ends the program without a question. A
    // running transfer is asked to stop and waited for; then every document with unsaved
    // changes is kept in the recovery folder and exitRequested is emitted (the settings are
    // written on the way out). No message box opens from the signal on.
    void OnQuitRequested();
    bool QuittingBySignal() const { return m_signalQuit; }
    // The session manager's request before a logout: with interaction allowed, asks about
    // each document with unsaved changes (Yes / No / Cancel as closing does); without, keeps
    // them in the recovery folder. False when the user cancels (the logout should stop).
    bool CommitData(bool interactionAllowed);
    // Writes every document with unsaved changes (and not declined at a logout) to the
    // recovery folder; the number written.
    int KeepUnsavedDocuments();
    // At start: documents kept in the recovery folder are offered (Open / Discard). Open
    // shows each as an unsaved document and removes its file; Discard removes the files;
    // closing the box keeps them for the next start.
    void OfferRecoveredDocuments();
    // The recovery folder (tests point it elsewhere before InitInstance).
    QString recoveryFolder;

    // Marks an instrument operation and the transfer window host it runs through.
    class CHostScope {
    public:
        CHostScope(CVellApp& app, CTransferHost& host);
        ~CHostScope();
        CHostScope(const CHostScope&) = delete;
        CHostScope& operator=(const CHostScope&) = delete;

    private:
        CVellApp& m_app;
        CTransferHost* m_previous;
    };
    class COperationScope {
    public:
        explicit COperationScope(CVellApp& app);
        ~COperationScope();
        COperationScope(const COperationScope&) = delete;
        COperationScope& operator=(const COperationScope&) = delete;

    private:
        CVellApp& m_app;
    };

    // --- demo instrument ---
    // Starts the simulated instrument on a pseudo-terminal and points COM 1 at it for this
    // run (the settings written at exit keep the user's own port values). False with
    // `error` when the simulator could not start.
    bool StartDemoInstrument(std::string& error, int periodicRecords = 2000, int sessionRecords = 400);
    bool DemoRunning() const { return m_demo != nullptr; }
    // File, Save (`saveAs` false: to the document's own file when it has one) and Save As.
    // False when nothing was written (cancelled, or the message "Failed to save document.").
    bool DoSave(CVellDoc& doc, bool saveAs);
    // Replaces the Save As file dialog (tests): the path chosen, or empty on Cancel.
    std::function<QString(const QString& proposal)> saveFileNamePrompt;
    // File, Open: the file dialog, then OpenDocumentFile.
    void OnFileOpen();

    // --- fleet register ---
    // Records downloads and saved documents in the register the settings name; at start it
    // records the documents that could not be recorded before.
    CFleetRecorder& FleetRecorder() { return *m_fleetRecorder; }
    // A download or an Update command brought `doc` new data: it goes into the register
    // (not while the demo instrument runs: it is no instrument of the fleet).
    void RecordInRegister(CVellDoc& doc);

    // --- settings ---
    void OnGeneralOptions();
    // OK of General Options with the values chosen: copies them, tests a changed port,
    // makes the default path current and switches auto-detection.
    void ApplyGeneralOptions(const CSettings& chosen);

    // --- the port outside operations ---
    bool EnsurePortOpen();
    void ClosePort();
    // On (when the "auto detect" setting is on): opens the port and starts polling.
    // Off: stops polling, waits for the poller to let go, closes the port.
    void SetAutoDetect(bool on);
    bool AutoDetectRunning();

    // The directory of the help pages and the page opened first.
    static QString HelpDirectory();
    QString helpIndexPath;

signals:
    // Auto-detection has to start (true) or stop (false); the poller follows it.
    void autoDetectChanged(bool running);
    void accessFlagsChanged(uint32_t flags);
    void documentOpened(CVellDoc* doc);
    // A document window has closed; `serial` is its instrument's serial number.
    void documentClosed(uint32_t serial);
    // The program ends now (a quit signal has been handled).
    void exitRequested();

private:
    // One port of the program: its settings as the link reads them and its session.
    struct CPortLink {
        CLinkSettings settings;
        std::unique_ptr<CLinkSession> session;
    };

    std::unique_ptr<QSettings> OpenStore() const;
    void GrantAccess(uint32_t flag);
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
    // After a quit signal, once no operation runs: keeps the documents and ends.
    void FinishQuit();

    CShellServices m_services;
    std::unique_ptr<IMessages> m_ownMessages;
    std::unique_ptr<ITransferRunner> m_ownTransfers;
    std::unique_ptr<pages::IPageFactory> m_ownPages;
    std::unique_ptr<COperationRunner> m_operations;
    std::unique_ptr<CFleetRecorder> m_fleetRecorder;

    std::unique_ptr<CQtUserPrompt> m_prompt;
    std::unique_ptr<sim::CSimServer> m_demo;
    // The user's own values of what the demo overrides, written at exit instead.
    std::optional<CSettings> m_userPortSettings;
    // The instruments open in documents, which no port's auto-detection reads again.
    CKnownInstruments m_known;
    // The link session of each port, by port number.
    std::map<int, std::unique_ptr<CPortLink>> m_ports;
    CTransferHost* m_activeHost = nullptr;
    int m_activeOperations = 0;
    bool m_closeRequested = false;
    bool m_signalQuit = false;
    std::unique_ptr<IMessages> m_quietMessages;
    // Documents the user chose not to save at a logout: not kept in the recovery folder.
    QList<QPointer<CVellDoc>> m_declinedAtLogout;

    CSettings m_settings;
    CRecentFileList m_recent;
    uint32_t m_accessFlags = 0;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

} // namespace vidi::shell
