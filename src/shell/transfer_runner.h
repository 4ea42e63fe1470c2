// How the shell asks the instrument link to run one transfer on a record. The link's
// transfer dialogs implement it; until a link is attached no transfer can run.
#pragma once

namespace vidi {
class CSentrova;
}
class QWidget;

namespace vidi::shell {

enum class TransferKind { GeneralInformation, PeriodicDatalog, SessionDatalog };

struct CTransferOutcome {
    bool ok = false;                 // the transfer's own result
    bool cancelled = false;          // the user pressed Cancel
    bool transferIncomplete = false; // the transfer's incomplete flag
};

class ITransferRunner {
public:
    virtual ~ITransferRunner() = default;
    // Runs the transfer modally over `parent` on the open port; replies go into `record`.
    virtual CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget* parent) = 0;
};

// No instrument link attached: every transfer fails at once, as with a silent instrument.
class CNoLinkRunner : public ITransferRunner {
public:
    CTransferOutcome Run(TransferKind, CSentrova& record, QWidget*) override;
};

} // namespace vidi::shell
