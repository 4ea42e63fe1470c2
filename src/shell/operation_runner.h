// The desktop program's operations with the instrument: each runs in the frame of the
// port's link session (auto-detection off, the port opened, the operation's transfers in
// their windows, the port closed, auto-detection on again), and one runs at a time. Callers
// keep only their own messages and title.
#pragma once

#include "shell/transfer_runner.h"
#include "vidi/new_connection.h"

#include <functional>
#include <optional>

class QWidget;

namespace vidi {
class CLinkSession;
class CSentrova;
class CThreadDlg;
} // namespace vidi

namespace vidi::shell {

class COperationGate;
struct CTransferHooks;

// How an operation ended, for the caller to decide what to say and keep.
enum class OperationStatus {
    Succeeded,  // the transfer did all its work
    Failed,     // the transfer failed or came back incomplete
    Cancelled,  // the user stopped the transfer
    PortFailed, // nothing was sent: the port did not open (its message has been shown)
    Busy,       // nothing was sent: another operation is running
};

// The success, failure or cancel of one transfer.
OperationStatus StatusOf(const CTransferOutcome& outcome);

// What an operation does while the port is open: runs transfers in their windows.
class COperation {
public:
    COperation(ITransferRunner& transfers, QWidget* parent) : m_transfers(transfers), m_parent(parent) {}
    // One of the Update commands' transfers; with `expected`, only that instrument is read.
    CTransferOutcome Run(TransferKind kind, CSentrova& record, const CInstrumentIdentity* expected = nullptr);
    // Any transfer, made by the caller with its inputs.
    CTransferOutcome Run(CThreadDlg& transfer, CSentrova& record);

private:
    ITransferRunner& m_transfers;
    QWidget* m_parent;
};

class COperationRunner {
public:
    // `session`: the link session of the port operations run on; `transfers` runs their
    // transfers; `hooks` go to the transfer windows of File, New.
    COperationRunner(COperationGate& gate, std::function<CLinkSession&()> session, ITransferRunner& transfers,
                     const CTransferHooks& hooks)
        : m_gate(gate), m_session(std::move(session)), m_transfers(transfers), m_hooks(hooks)
    {
    }

    // Runs `withPort` with the port open (transfer windows over `parent`); `portClosed`
    // runs after the port was closed again, also when it did not open (with false), and
    // before auto-detection resumes. False when nothing ran: another operation is running.
    bool Run(QWidget* parent, const std::function<void(COperation&)>& withPort,
             const std::function<void(bool portOpened)>& portClosed = {});

    // One transfer made by the caller on `record`, in the frame.
    OperationStatus RunTransfer(CThreadDlg& transfer, CSentrova& record, QWidget* parent);

    // File, New (also what auto-detection runs): the new-connection download, transfer
    // windows over `parent`, handing the record to `createDocument`. Nothing when another
    // operation is running.
    std::optional<CDownloadOutcome> RunNewConnection(QWidget* parent, const CreateDocumentFn& createDocument);

private:
    COperationGate& m_gate;
    std::function<CLinkSession&()> m_session;
    ITransferRunner& m_transfers;
    const CTransferHooks& m_hooks;
};

} // namespace vidi::shell
