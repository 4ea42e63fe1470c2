/*
 * Runs instrument operations one at a time: an entry point refuses while the gate reports one
 * running, then holds an operation scope until the session work returns. RunTransfer goes through
 * Run, while RunNewConnection makes its own transfer host and registers it with the gate, so that
 * a close request can reach it.
 */
#include "shell/operation_runner.h"

#include "shell/operation_gate.h"
#include "shell/transfer_host.h"

namespace vidi::shell {

OperationStatus StatusOf(const CTransferOutcome& outcome)
{
    if (outcome.ok) return OperationStatus::Succeeded;
    return outcome.cancelled ? OperationStatus::Cancelled : OperationStatus::Failed;
}

CTransferOutcome COperation::Run(TransferKind kind, CSentrova& record, const CInstrumentIdentity* expected)
{
    return m_transfers.Run(kind, record, m_parent, expected);
}

CTransferOutcome COperation::Run(CThreadDlg& transfer, CSentrova& record)
{
    return m_transfers.Run(transfer, record, m_parent);
}

bool COperationRunner::Run(QWidget* parent, const std::function<void(COperation&)>& withPort,
                           const std::function<void(bool portOpened)>& portClosed)
{
    // Has to come before the scope, which raises the count that Running() tests.
    if (m_gate.Running()) return false;
    // The window closes only when the operation has ended.
    COperationGate::COperationScope operation(m_gate);
    const FrameResult ran = m_session().Run(
        [&] {
            COperation steps(m_transfers, parent);
            withPort(steps);
        },
        portClosed);
    return ran != FrameResult::Busy;
}

OperationStatus COperationRunner::RunTransfer(CThreadDlg& transfer, CSentrova& record, QWidget* parent)
{
    // Stays PortFailed when Run returns true without having called the lambda, which is how a port
    // that did not open is told from a busy one.
    OperationStatus status = OperationStatus::PortFailed;
    if (!Run(parent, [&](COperation& operation) { status = StatusOf(operation.Run(transfer, record)); }))
        return OperationStatus::Busy;
    return status;
}

std::optional<CDownloadOutcome> COperationRunner::RunNewConnection(QWidget* parent,
                                                                   const CreateDocumentFn& createDocument)
{
    if (m_gate.Running()) return std::nullopt;
    COperationGate::COperationScope operation(m_gate);
    CTransferHost host(parent, m_hooks);
    // Declared after host and so destroyed before it: the gate drops its pointer while the host
    // still exists.
    COperationGate::CHostScope hostScope(m_gate, host);
    CDownloadOutcome outcome = RunNewConnectionDownload(m_session(), host, createDocument);
    if (outcome.busy) return std::nullopt;
    return outcome;
}

} // namespace vidi::shell
