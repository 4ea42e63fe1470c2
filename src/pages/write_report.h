// What the pages that write settings tell the user about a write: after a failure, which
// writes the instrument did not take and why, and which it took before and after; after
// a success, one line for the status bar.
#pragma once

#include "pages/instrument_host.h"

#include <string>

namespace vidi {
class CSentrova;
class CThreadDlg;
} // namespace vidi

namespace vidi::pages {

// "Not taken: the alarm settings of sensor 2 (no answer from the instrument).\n
//  Written before it: the alarm settings of sensor 1." — for the lines of a failed write.
std::string WriteFailureDetail(const CThreadDlg& transfer);
// The same for a run that ended with `result` (a port that did not open wrote nothing).
std::string WriteFailureDetail(RunResult result, const CThreadDlg& transfer);

// "Alarm settings written to 01234567" (`what` names the settings), or that there was
// nothing to write.
std::string WriteSuccessLine(const char* what, const CThreadDlg& transfer, const CSentrova& record);

} // namespace vidi::pages
