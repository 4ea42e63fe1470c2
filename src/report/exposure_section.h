// The exposure summary of an instrument report: per shift and sensor the sampled time, the
// 8-hour TWA, the STEL and the peak against the chosen limit table (percentages, over-limit
// values in red), the instrument's own TWA and STEL set points beside them, with the method
// and the table named.
#pragma once

#include "report/report_model.h"
#include "report/report_words.h"

namespace vidi::report {

CSection ExposureSection(const CSentrova& record, const CReportOptions& options);

} // namespace vidi::report
