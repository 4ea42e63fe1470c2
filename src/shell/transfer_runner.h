// How the shell asks the instrument link to run one transfer on a record (the Update
// commands). The program's runner runs the link's transfers with their windows.
#pragma once

namespace vidi {
class CSentrova;
}
class QWidget;

namespace vidi::shell {

class CVellApp;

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

// Runs the link's CReportDlg, CPeriodicDlg or CSessionDlg on the application's port,
// showing the transfer window.
class CLinkTransferRunner : public ITransferRunner {
public:
    explicit CLinkTransferRunner(CVellApp& app) : m_app(app) {}
    CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget* parent) override;

private:
    CVellApp& m_app;
};

} // namespace vidi::shell
