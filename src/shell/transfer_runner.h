// How the shell asks the instrument link to run one transfer on a record (the Update
// commands). The program's runner runs the link's transfers with their windows.
#pragma once

#include "data/instrument_identity.h"

namespace vidi {
class CSentrova;
}
class QWidget;

namespace vidi::shell {

class CVellApp;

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
};

// Runs the link's CReportDlg, CPeriodicDlg or CSessionDlg on the application's port,
// showing the transfer window.
class CLinkTransferRunner : public ITransferRunner {
public:
    explicit CLinkTransferRunner(CVellApp& app) : m_app(app) {}
    CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget* parent,
                         const CInstrumentIdentity* expected = nullptr) override;

private:
    CVellApp& m_app;
};

} // namespace vidi::shell
