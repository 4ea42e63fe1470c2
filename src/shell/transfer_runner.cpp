/*
 * Makes the transfer object for a kind, runs it with a window host that lives for that one run,
 * and copies the transfer's flags into the outcome.
 */
#include "shell/transfer_runner.h"

#include "data/sentrova.h"
#include "shell/operation_gate.h"
#include "shell/transfer_host.h"
#include "vidi/datalog_dlg.h"
#include "vidi/report_dlg.h"

#include <memory>

namespace vidi::shell {

CTransferOutcome CLinkTransferRunner::Run(TransferKind kind, CSentrova& record, QWidget* parent,
                                          const CInstrumentIdentity* expected)
{
    // The port is asked for at each run, not stored when the runner is made.
    CPortManager& port = m_port();
    std::unique_ptr<CThreadDlg> transfer;
    switch (kind) {
    case TransferKind::GeneralInformation: transfer = std::make_unique<CReportDlg>(port); break;
    case TransferKind::PeriodicDatalog: transfer = std::make_unique<CPeriodicDlg>(port); break;
    case TransferKind::SessionDatalog: transfer = std::make_unique<CSessionDlg>(port); break;
    }
    // Must precede the run, as the transfer checks the instrument first.
    if (expected) transfer->ExpectInstrument(*expected);
    return Run(*transfer, record, parent);
}

CTransferOutcome CLinkTransferRunner::Run(CThreadDlg& transfer, CSentrova& record, QWidget* parent)
{
    CTransferHost host(parent, m_hooks);
    // Declared after host and so destroyed before it: the scope never outlives the host it refers
    // to.
    COperationGate::CHostScope scope(m_gate, host);
    CTransferOutcome outcome;
    outcome.ok = transfer.RunTransfer(record, host);
    outcome.cancelled = transfer.IsCancelled();
    outcome.transferIncomplete = transfer.IsIncomplete();
    outcome.otherInstrument = transfer.MetOtherInstrument();
    outcome.found = transfer.FoundInstrument();
    return outcome;
}

} // namespace vidi::shell
