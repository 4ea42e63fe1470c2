// How the shell asks the instrument link to run one transfer on a record: one of the
// Update commands' transfers, or any transfer made with its inputs (the settings writes).
// The program's runner runs the link's transfers with their windows.
#pragma once

#include "data/instrument_identity.h"

#include <functional>

namespace vidi {
class CPortManager;
class CSentrova;
class CThreadDlg;
} // namespace vidi
class QWidget;

namespace vidi::shell {

class COperationGate;
struct CTransferHooks;

enum class TransferKind { GeneralInformation, PeriodicDatalog, SessionDatalog };

struct CTransferOutcome {
    CTransferOutcome(bool ok_ = false, bool cancelled_ = false, bool transferIncomplete_ = false)
        : ok(ok_), cancelled(cancelled_), transferIncomplete(transferIncomplete_)
    {
    }
    bool ok = false;                 // the transfer's own result
    bool cancelled = false;          // the user pressed Cancel
    bool transferIncomplete = false; // the transfer's incomplete flag
    bool otherInstrument = false;    // another instrument than the expected one answered
    CInstrumentIdentity found;       // which one, when otherInstrument
};

class ITransferRunner {
public:
    virtual ~ITransferRunner() = default;
    // Runs the transfer modally over `parent` on the open port; replies go into `record`.
    // With `expected`, the transfer first makes sure that instrument is on the port.
    virtual CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget* parent,
                                 const CInstrumentIdentity* expected = nullptr) = 0;
    // Runs `transfer`, made by the caller with its inputs, the same way.
    virtual CTransferOutcome Run(CThreadDlg& transfer, CSentrova& record, QWidget* parent) = 0;
};

// Runs the link's CReportDlg, CPeriodicDlg or CSessionDlg on the port of `port`, showing
// the transfer window (with `hooks`) as the running transfer of `gate`.
class CLinkTransferRunner : public ITransferRunner {
public:
    CLinkTransferRunner(std::function<CPortManager&()> port, const CTransferHooks& hooks, COperationGate& gate)
        : m_port(std::move(port)), m_hooks(hooks), m_gate(gate)
    {
    }
    CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget* parent,
                         const CInstrumentIdentity* expected = nullptr) override;
    CTransferOutcome Run(CThreadDlg& transfer, CSentrova& record, QWidget* parent) override;

private:
    std::function<CPortManager&()> m_port;
    const CTransferHooks& m_hooks;
    COperationGate& m_gate;
};

} // namespace vidi::shell
