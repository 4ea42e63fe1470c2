#include "shell/operation_runner.h"

#include "shell/transfer_host.h"
#include "shell/vell_app.h"
#include "vidi/port_manager.h"

namespace vidi::shell {

OperationStatus StatusOf(const CTransferOutcome& outcome)
{
    if (outcome.ok) return OperationStatus::Succeeded;
    return outcome.cancelled ? OperationStatus::Cancelled : OperationStatus::Failed;
}

CTransferOutcome COperation::Run(TransferKind kind, CSentrova& record, const CInstrumentIdentity* expected)
{
    return m_app.Transfers().Run(kind, record, m_parent, expected);
}

CTransferOutcome COperation::Run(CThreadDlg& transfer, CSentrova& record)
{
    return m_app.Transfers().Run(transfer, record, m_parent);
}

bool COperationRunner::Run(QWidget* parent, const std::function<void(COperation&)>& withPort,
                           const std::function<void(bool portOpened)>& portClosed)
{
    if (m_app.OperationRunning()) return false;
    m_app.SetAutoDetect(false);
    {
        // Auto-detection may resume only when the operation has ended.
        CVellApp::COperationScope operation(m_app);
        const bool opened = m_app.EnsurePortOpen();
        if (opened) {
            COperation steps(m_app, parent);
            withPort(steps);
        }
        m_app.ClosePort();
        if (portClosed) portClosed(opened);
    }
    m_app.SetAutoDetect(true);
    return true;
}

OperationStatus COperationRunner::RunTransfer(CThreadDlg& transfer, CSentrova& record, QWidget* parent)
{
    OperationStatus status = OperationStatus::PortFailed;
    if (!Run(parent, [&](COperation& operation) { status = StatusOf(operation.Run(transfer, record)); }))
        return OperationStatus::Busy;
    return status;
}

std::optional<CDownloadOutcome> COperationRunner::RunNewConnection(QWidget* parent,
                                                                   const CreateDocumentFn& createDocument)
{
    if (m_app.OperationRunning()) return std::nullopt;
    CVellApp::COperationScope operation(m_app);
    // The poller lets go of the port, which stays open; then the link reads the current settings.
    CPortManager& link = *m_app.m_portManager;
    if (m_app.m_autoDetectRunning) {
        m_app.m_autoDetectRunning = false;
        link.SetAutoDetect(false);
        emit m_app.autoDetectChanged(false);
    }
    m_app.SyncLinkSettings();
    CTransferHost host(parent, m_app.transferHooks);
    CVellApp::CHostScope hostScope(m_app, host);
    CDownloadOutcome outcome = RunNewConnectionDownload(link, host, createDocument);
    if (link.IsOpen() && m_app.m_link.autoDetect && !m_app.m_closeRequested) {
        m_app.m_autoDetectRunning = true;
        emit m_app.autoDetectChanged(true);
    } else {
        link.SetAutoDetect(false);
    }
    return outcome;
}

} // namespace vidi::shell
