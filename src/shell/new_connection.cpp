// File, New: the download of a newly connected instrument into a new document.
#include "shell/vell_app.h"

#include "shell/d_buffer.h"
#include "shell/main_frame.h"
#include "shell/messages.h"
#include "shell/transfer_runner.h"
#include "shell/vell_doc.h"

namespace vidi::shell {

namespace {

// Runs a datalog transfer of a new connection; a failure that left nothing worth keeping
// empties that log again.
void ReadDatalog(ITransferRunner& runner, TransferKind kind, CSentrova& record, QWidget* parent)
{
    const bool periodic = kind == TransferKind::PeriodicDatalog;
    const uint32_t flag = periodic ? kIncompletePeriodic : kIncompleteSession;
    const CTransferOutcome outcome = runner.Run(kind, record, parent);
    if (!outcome.ok && !outcome.cancelled && (record.incompleteFlags & flag) == 0)
        periodic ? record.ClearPeriodicData() : record.ClearSessionData();
}

} // namespace

CVellDoc* CVellApp::OnFileNew()
{
    SetAutoDetect(false);
    if (!EnsurePortOpen()) {
        SetAutoDetect(true);
        return nullptr;
    }
    auto doc = std::make_unique<CVellDoc>(std::make_unique<CSentrova>());
    CSentrova& record = *doc->Record();
    QWidget* parent = m_mainFrame.get();
    bool abandon = true;

    const CTransferOutcome report = Transfers().Run(TransferKind::GeneralInformation, record, parent);
    if (report.ok) {
        const CBList& unknown = record.Buffer(BufferId::Unknown);
        if (unknown.Count() == 0) {
            abandon = false;
        } else {
            const CBufferItem& reply = unknown.Items().front();
            if (showUnknownReply) {
                showUnknownReply(reply.Bytes(), reply.Length());
            } else {
                CDBuffer dialog(reply.Bytes(), reply.Length(), parent);
                dialog.exec();
            }
        }
    } else if (report.cancelled && !report.transferIncomplete) {
        abandon = false;
    } else {
        Messages().Tell("Unable To Read Instrument Data", MsgIcon::Warning);
    }

    if (m_settings.newSession && !abandon) ReadDatalog(Transfers(), TransferKind::SessionDatalog, record, parent);
    if (m_settings.newPeriodic && !abandon) {
        if (record.instrumentClass == '3')
            Messages().Tell("Periodic Datalog is not available for this instrument", MsgIcon::None);
        else
            ReadDatalog(Transfers(), TransferKind::PeriodicDatalog, record, parent);
    }
    ClosePort();

    if (!abandon && record.instrumentClass == 'U') {
        const float firmware = record.general.firmware == 0.0f ? 4.0f : record.general.firmware;
        if (firmware < 2.0f) {
            Messages().Tell("Instrument Firmware needs to be greater than 2.00", MsgIcon::Error);
            abandon = true;
        }
    }
    if (!abandon && record.incompleteFlags != 0 &&
        Messages().Show("Data Download Incomplete\nDisplay Partial Data?", MsgIcon::Question, MsgButtons::OkCancel) !=
            MsgAnswer::Ok)
        abandon = true;

    CVellDoc* shown = nullptr;
    if (!abandon && m_mainFrame) {
        doc->SetDownloadTitle();
        doc->SetModifiedFlag();
        shown = doc.get();
        m_mainFrame->AddDocument(std::move(doc));
        emit documentOpened(shown);
    }
    SetAutoDetect(true);
    return shown;
}

} // namespace vidi::shell
