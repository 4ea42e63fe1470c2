/*
 * Downloads an instrument in two phases inside one session frame. While the port is open,
 * ReadNewInstrument fills the record and notes in the outcome what failed or was cancelled. After
 * the port closes, HandOver checks the firmware, asks about partial data and passes the record on
 * as a document. Both phases finish before polling resumes, so the poller already knows whether
 * the instrument is open or set aside.
 */
#include "vidi/new_connection.h"

#include "data/class_table.h"
#include "data/format.h"
#include "vidi/datalog_dlg.h"
#include "vidi/report_dlg.h"

namespace vidi {

std::string DocumentTitle(uint32_t serial, bool incomplete)
{
    // Pads with zeros to eight digits: 12345 gives "p00012345".
    return Format(incomplete ? "p%08d DATA DOWNLOAD INCOMPLETE" : "p%08d", static_cast<int>(serial));
}

std::string UnreadLogsText(const std::vector<std::string>& logs)
{
    if (logs.empty()) return {};
    std::string names = "The " + logs[0];
    // The last name is joined with "and", earlier ones with commas: A, B and C give "The A, the B
    // and the C could not be read."
    for (size_t i = 1; i < logs.size(); ++i) names += (i + 1 == logs.size() ? " and the " : ", the ") + logs[i];
    return names + " could not be read.";
}

namespace {

// The transfers of a new connection on the open port: general information, then the logs
// the settings ask for. False when the download is abandoned (no document).
bool ReadNewInstrument(CPortManager& app, ITransferHost& host, CSentrova& record, CDownloadOutcome& out)
{
    IUserPrompt& prompt = app.Prompt();
    const CLinkSettings& settings = app.Settings();
    // Starts out true, so a path has to clear it explicitly before the logs are read and a
    // document is made.
    bool abandon = true;
    {
        CReportDlg report(app);
        const bool complete = report.RunTransfer(record, host);
        out.stalled = report.IsStalled();
        if (complete) {
            const CBList& unknown = record.Buffer(BufferId::Unknown);
            if (unknown.Count() == 0) {
                abandon = false;
            } else {
                const CBufferItem& first = unknown.Items().front();
                prompt.ShowBuffer(std::vector<uint8_t>(first.Bytes(), first.Bytes() + first.Length()));
                out.reason = "the instrument answered with an unknown reply class";
            }
        } else if (report.IsCancelled() && !report.IsIncomplete()) {
            // A cancelled report that left nothing incomplete still counts as read: the download
            // goes on to the logs and a document.
            out.declined = true;
            abandon = false;
        } else {
            out.declined = report.IsCancelled();
            prompt.ShowWarning("Unable To Read Instrument Data");
            out.reason = "Unable To Read Instrument Data";
        }
        // Taken on failure too, because the caller needs it to set a declined instrument aside.
        out.serial = record.general.serialNumber;
    }
    if (settings.newSession && !abandon) {
        CSessionDlg session(app);
        // After a failure that was not a cancel, the session data is cleared unless the record is
        // flagged as holding a partial session log; flagged data stays for the question about
        // partial data.
        if (!session.RunTransfer(record, host) && !session.IsCancelled() && !(record.incompleteFlags & kIncompleteSession))
            record.ClearSessionData();
        if (session.IsCancelled()) out.declined = true;
        if (session.LogUnread()) out.unreadLogs.push_back("Session Datalog");
        // Combined with the earlier value, so a later good transfer does not hide a stall.
        out.stalled = out.stalled || session.IsStalled();
    }
    if (settings.newPeriodic && !abandon) {
        // A class without this log gets a message instead of a transfer, and the download is not
        // marked incomplete for it.
        if (!ClassRow(record).periodicLog) {
            prompt.ShowMessage("Periodic Datalog is not available for this instrument");
        } else {
            CPeriodicDlg periodic(app);
            if (!periodic.RunTransfer(record, host) && !periodic.IsCancelled() &&
                !(record.incompleteFlags & kIncompletePeriodic))
                record.ClearPeriodicData();
            if (periodic.IsCancelled()) out.declined = true;
            if (periodic.LogUnread()) out.unreadLogs.push_back("Periodic Datalog");
            out.stalled = out.stalled || periodic.IsStalled();
        }
    }
    return !abandon;
}

// With the port closed: the firmware check, the question about partial data, and the
// document. Adds the instrument to the known ones when its document was made.
void HandOver(CLinkSession& session, std::unique_ptr<CSentrova> record, const CreateDocumentFn& createDocument,
              CDownloadOutcome& out)
{
    IUserPrompt& prompt = session.Prompt();
    // A minimum of 0 means no check. A record firmware of 0 is treated as 4.0, so it passes a
    // minimum of 2.0, for example.
    if (const float minimum = ClassRow(*record).minimumFirmware; minimum > 0.0f) {
        const float firmware = record->general.firmware == 0.0f ? 4.0f : record->general.firmware;
        if (firmware < minimum) {
            prompt.ShowError("Instrument Firmware needs to be greater than 2.00");
            out.reason = "Instrument Firmware needs to be greater than 2.00";
            return;
        }
    }
    // A log asked for and not read would otherwise look like an empty log: the question
    // names it below its usual text.
    out.incomplete = record->incompleteFlags != 0 || !out.unreadLogs.empty();
    std::string question = "Data Download Incomplete\nDisplay Partial Data?";
    if (!out.unreadLogs.empty()) question += "\n\n" + UnreadLogsText(out.unreadLogs);
    if (out.incomplete && !prompt.AskOkCancel(question)) {
        out.declined = true;
        out.reason = "the partial data was not kept";
        return;
    }

    // Read before the call below, which may take the record over and leave the pointer empty.
    const uint32_t serial = record->general.serialNumber;
    out.title = DocumentTitle(serial, out.incomplete);
    if (!createDocument(record, out.title)) {
        out.reason = "the document could not be created";
        return;
    }
    out.documentCreated = true;
    out.abandoned = false;
    // Registered before polling resumes, so the poller does not report the instrument just opened.
    session.AutoDetect().AddKnownInstrument(serial);
}

} // namespace

CDownloadOutcome RunNewConnectionDownload(CLinkSession& session, ITransferHost& host, const CreateDocumentFn& createDocument)
{
    CDownloadOutcome out;
    auto record = std::make_unique<CSentrova>();
    // Stays false when the port does not open, which keeps the unfilled record from being handed
    // over.
    bool read = false;
    const FrameResult ran = session.Run([&] { read = ReadNewInstrument(session.Port(), host, *record, out); },
                                        [&](bool portOpened) {
                                            if (!portOpened) {
                                                out.portFailed = true;
                                                out.reason = session.Port().PortErrorText();
                                            }
                                            // HandOver must run before the set-aside test, since
                                            // it can itself set `declined` or `documentCreated`.
                                            if (read) HandOver(session, std::move(record), createDocument, out);
                                            // An instrument the user turned down is not read again while it stays on the link.
                                            if (!out.documentCreated && out.declined && out.serial != 0)
                                                session.AutoDetect().SetAside(out.serial);
                                        });
    // Neither callback ran in this case, so the other outcome fields still have their defaults.
    if (ran == FrameResult::Busy) {
        out.busy = true;
        out.reason = "another operation is running on the port";
    }
    return out;
}

} // namespace vidi
