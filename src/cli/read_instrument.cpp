/*
 * Runs a download that skips the session and periodic logs, keeps the record it delivers, and
 * optionally adds the response factor table over the same session.
 */
#include "cli/read_instrument.h"

#include "data/class_table.h"
#include "vidi/new_connection.h"
#include "vidi/rf_read_dlg.h"

namespace vidi::cli {

CInstrumentRead ReadInstrument(CLinkSession& session, CCliHost& host, bool withRF)
{
    CInstrumentRead out;
    session.Settings().newSession = false;
    session.Settings().newPeriodic = false;
    const CDownloadOutcome d = RunNewConnectionDownload(session, host, [&](std::unique_ptr<CSentrova>& record, const std::string&) {
        // Takes ownership of the record, which then outlives the download.
        out.record = std::move(record);
        return true;
    });
    if (d.portFailed) {
        out.portFailed = true;
        out.reason = d.reason;
        return out;
    }
    // A record can have arrived although the download did not complete a document; it is dropped
    // so that callers never see a partial one.
    if (!d.documentCreated || !out.record) {
        out.record.reset();
        out.reason = d.reason.empty() ? "no instrument answered" : d.reason;
        return out;
    }
    CSentrova& r = *out.record;
    if (!withRF || !ClassRow(r).responseFactors) return out;
    CRFReadDlg read(session.Port());
    // Names and factors arrive in the dialog, not in the record, so they are copied across by
    // index; rfRead is set only after that.
    if (session.RunTransfer(read, r, host) && r.rf.loaded) {
        for (int k = 0; k < r.rf.EntryCount(); ++k) {
            const CRFEntry& e = read.entries[static_cast<size_t>(k)];
            CRFDataSingle& to = r.rf.entries[static_cast<size_t>(k)];
            to.gasTag = e.name;
            to.factors = e.factors;
            to.factorTexts = e.texts;
        }
        out.rfRead = true;
    }
    return out;
}

} // namespace vidi::cli
