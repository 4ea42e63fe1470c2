#include "shell/operation_runner.h"

#include "shell/vell_app.h"

#include <optional>

namespace vidi::shell {

OperationStatus StatusOf(const CTransferOutcome& outcome)
{
    if (outcome.ok) return OperationStatus::Succeeded;
    return outcome.cancelled ? OperationStatus::Cancelled : OperationStatus::Failed;
}

CTransferOutcome COperation::Run(TransferKind kind, CSentrova& record) { return m_app.Transfers().Run(kind, record, m_parent); }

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

} // namespace vidi::shell
