// The application object: start-up and exit, settings, access level, the port frame around
// every instrument operation, and opening documents.
#pragma once

#include "shell/access_codes.h"
#include "shell/settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSettings;

namespace vidi::shell {

class CMainFrame;
class CVellDoc;
class IMessages;
class IPageFactory;
class IPortControl;
class ITransferRunner;

// What the shell is given from outside; any service left empty gets the program's own.
struct CShellServices {
    IMessages* messages = nullptr;
    IPortControl* port = nullptr;
    ITransferRunner* transfers = nullptr;
    IPageFactory* pages = nullptr;
};

class CVellApp : public QObject {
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
    IMessages& Messages() { return *m_services.messages; }
    ITransferRunner& Transfers() { return *m_services.transfers; }
    IPageFactory& Pages() { return *m_services.pages; }
    IPortControl& Port() { return *m_services.port; }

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
    // File, Save (`saveAs` false: to the document's own file when it has one) and Save As.
    // False when nothing was written (cancelled, or the message "Failed to save document.").
    bool DoSave(CVellDoc& doc, bool saveAs);
    // Replaces the Save As file dialog (tests): the path chosen, or empty on Cancel.
    std::function<QString(const QString& proposal)> saveFileNamePrompt;
    // File, Open: the file dialog, then OpenDocumentFile.
    void OnFileOpen();

    // --- settings ---
    void OnGeneralOptions();
    // OK of General Options with the values chosen: copies them, tests a changed port,
    // makes the default path current and switches auto-detection.
    void ApplyGeneralOptions(const CSettings& chosen);

    // --- port frame of every instrument operation ---
    bool EnsurePortOpen();
    void ClosePort();
    // On (when the "auto detect" setting is on): opens the port and starts polling.
    // Off: stops polling, waits for the poller to let go, closes the port.
    void SetAutoDetect(bool on);
    bool AutoDetectRunning() const { return m_autoDetectRunning; }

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

private:
    std::unique_ptr<QSettings> OpenStore() const;
    void GrantAccess(uint32_t flag);

    CShellServices m_services;
    std::unique_ptr<IMessages> m_ownMessages;
    std::unique_ptr<IPortControl> m_ownPort;
    std::unique_ptr<ITransferRunner> m_ownTransfers;
    std::unique_ptr<IPageFactory> m_ownPages;

    CSettings m_settings;
    CRecentFileList m_recent;
    uint32_t m_accessFlags = 0;
    bool m_autoDetectRunning = false;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

} // namespace vidi::shell
