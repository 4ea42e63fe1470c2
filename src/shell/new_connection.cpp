// File, New: the link's new-connection download, with the document and its window made
// here from what it hands over.
#include "shell/vell_app.h"

#include "shell/main_frame.h"
#include "shell/transfer_host.h"
#include "shell/vell_doc.h"
#include "vidi/new_connection.h"
#include "vidi/port_manager.h"

namespace vidi::shell {

CVellDoc* CVellApp::OnFileNew()
{
    if (OperationRunning() || m_closeRequested || !m_mainFrame) return nullptr;
    CVellDoc* shown = nullptr;
    {
        COperationScope operation(*this);
        // The poller lets go of the port first; then the link reads the current settings.
        if (m_autoDetectRunning) {
            m_autoDetectRunning = false;
            m_portManager->SetAutoDetect(false);
            emit autoDetectChanged(false);
        }
        SyncLinkSettings();
        CTransferHost host(m_mainFrame.get(), transferHooks);
        CHostScope hostScope(*this, host);
        RunNewConnectionDownload(*m_portManager, host, [&](std::unique_ptr<CSentrova>& record, const std::string& title) {
            if (!m_mainFrame) return false;
            auto doc = std::make_unique<CVellDoc>(std::move(record));
            doc->SetTitle(QString::fromStdString(title));
            doc->SetModifiedFlag();
            shown = doc.get();
            m_mainFrame->AddDocument(std::move(doc));
            emit documentOpened(shown);
            return true;
        });
        // The link resumes polling itself when the setting is on.
        if (m_portManager->IsOpen() && m_link.autoDetect && !m_closeRequested) {
            m_autoDetectRunning = true;
            emit autoDetectChanged(true);
        } else {
            m_portManager->SetAutoDetect(false);
        }
    }
    return shown;
}

} // namespace vidi::shell
