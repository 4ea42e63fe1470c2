// The two reports of one instrument record: the instrument report (identity, sensors and
// their calibration state, alarm set points, bump tests and calibrations of the session log,
// exposure per shift, a chart per sensor of the periodic log, what the data lacks) and the
// calibration and bump record (one page for an audit file: each sensor's last calibration
// and zero, the due date, the bump tests of the last days, a signature line).
#pragma once

#include "report/report_model.h"
#include "report/report_words.h"

namespace vidi::report {

enum class ReportKind { Instrument, Calibration };

CReport BuildInstrumentReport(const CSentrova& record, const CReportOptions& options);
CReport BuildCalibrationRecord(const CSentrova& record, const CReportOptions& options);

inline CReport BuildReport(ReportKind kind, const CSentrova& record, const CReportOptions& options)
{
    return kind == ReportKind::Calibration ? BuildCalibrationRecord(record, options) : BuildInstrumentReport(record, options);
}

} // namespace vidi::report
