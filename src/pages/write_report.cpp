/*
 * Turns the list of writes kept by a finished transfer into text for the user. Each note gives a
 * command code, its leading values and a status; WriteName words the first two and Why words the
 * status. WriteFailureDetail sorts the notes around the first failure and joins the names into
 * sentences, while WriteSuccessLine looks only at whether there were writes at all.
 */
#include "pages/write_report.h"

#include "data/format.h"
#include "data/sentrova.h"
#include "vidi/command_catalogue.h"
#include "vidi/status.h"
#include "vidi/thread_dlg.h"

#include <vector>

namespace vidi::pages {
namespace {

// The leading values of the write tell which item it was for. A response factor is counted from 0
// in the command and from 1 in the text, so lead[1] = 0 reads "response factor 1".
std::string WriteName(const CWriteNote& w)
{
    switch (w.code) {
    case cmd::kWriteAlarms: return Format("the alarm settings of sensor %d", w.lead[0]);
    case cmd::kWriteDisplayOptions: return "the display options";
    case cmd::kWriteRF: return Format("response factor %d", w.lead[1] + 1);
    case cmd::kWriteRFHeader: return "the response factor header";
    case cmd::kSetInstrumentId: return Format("the instrument ID %d", w.lead[0]);
    case cmd::kSetClock: return "the clock";
    case cmd::kWriteName: return "the name";
    case cmd::kWriteBacklight: return "the backlight time";
    case cmd::kWriteGeneralOptions: return "the general options";
    case cmd::kWriteDatalogOptions: return "the datalog options";
    case cmd::kWriteCalibrationDue: return "the calibration due setting";
    case cmd::kClearDatalog: return w.lead[0] == 1 ? "the clearing of the periodic datalog" : "the clearing of the session datalog";
    // A code without wording of its own takes its catalogue name, or its number as four hex digits
    // when the catalogue lacks it.
    default: {
        const CCommand* c = FindCommand(w.code);
        return c ? c->name : Format("command %04X", w.code);
    }
    }
}

// Both timeouts read the same to the user; a status not handled by the two tests is shown by its
// name as the reply received.
std::string Why(int status)
{
    if (status == kReadTimeout || status == kWriteTimeout) return "no answer from the instrument";
    if (status == kWriteFileError) return "not sent: the transfer was stopped or the port failed";
    return Format("the instrument's reply was %s", StatusName(status));
}

std::string List(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

} // namespace

std::string WriteFailureDetail(const CThreadDlg& transfer)
{
    const std::vector<CWriteNote>& writes = transfer.Writes();
    std::vector<std::string> failed, before, after;
    // Once set it stays set, so a good write between two failures counts as after. The results ok,
    // failed, ok, failed give one name before, two not taken and one after.
    bool seenFailure = false;
    for (const CWriteNote& w : writes) {
        if (w.status != kOk) {
            failed.push_back(WriteName(w) + " (" + Why(w.status) + ")");
            seenFailure = true;
        } else {
            (seenFailure ? after : before).push_back(WriteName(w));
        }
    }
    if (failed.empty()) {
        // The transfer stopped before its first write (the instrument did not answer when
        // it was asked who it is, or the transfer was cancelled).
        return writes.empty() ? "Nothing was written to the instrument: it did not answer before the first write."
                              : "Every write was taken (" + List(before) + "), but the transfer did not end cleanly.";
    }
    std::string text = "Not taken: " + List(failed) + ".";
    text += before.empty() ? "\nNothing was written before it." : "\nWritten before it: " + List(before) + ".";
    if (!after.empty()) text += "\nWritten after it: " + List(after) + ".";
    return text;
}

// The port is tested first because such a run has no writes, and the other overload would blame an
// instrument that was never asked.
std::string WriteFailureDetail(RunResult result, const CThreadDlg& transfer)
{
    if (result == RunResult::PortFailed) return "Nothing was written to the instrument: the port could not be opened.";
    return WriteFailureDetail(transfer);
}

// Meant for a run that succeeded: the statuses are not looked at. The serial number is padded to
// eight digits, so 1234567 shows as 01234567.
std::string WriteSuccessLine(const char* what, const CThreadDlg& transfer, const CSentrova& record)
{
    const std::string serial = Format("%08u", record.general.serialNumber);
    if (transfer.Writes().empty()) return "No changes to write to " + serial;
    return std::string(what) + " written to " + serial;
}

} // namespace vidi::pages
