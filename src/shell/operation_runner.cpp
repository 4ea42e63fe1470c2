#include "shell/operation_runner.h"

#include "shell/transfer_host.h"
#include "shell/vell_app.h"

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
    // The window closes only when the operation has ended.
    CVellApp::COperationScope operation(m_app);
    const FrameResult ran = m_app.LinkSession().Run(
        [&] {
            COperation steps(m_app, parent);
            withPort(steps);
        },
        portClosed);
    return ran != FrameResult::Busy;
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
    CTransferHost host(parent, m_app.transferHooks);
    CVellApp::CHostScope hostScope(m_app, host);
    CDownloadOutcome outcome = RunNewConnectionDownload(m_app.LinkSession(), host, createDocument);
    if (outcome.busy) return std::nullopt;
    return outcome;
}

} // namespace vidi::shell
