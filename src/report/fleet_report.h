// The fleet compliance report: the counts of each finding on the first page, then one table
// per finding (instruments overdue for calibration, due soon, without a calibration date,
// failed bump tests, days of use without a bump test, instruments not downloaded, partial
// downloads); and the same findings as CSV rows (serial,name,finding,detail,date).
#pragma once

#include "fleet/compliance.h"
#include "report/report_model.h"
#include "report/report_words.h"

#include <string>
#include <vector>

namespace vidi::report {

CReport BuildFleetReport(const fleet::CCompliance& compliance, const CReportOptions& options);

struct CFleetReportRequest;
// What the register is asked for a report of `request` made with `options` (which must live
// as long as the query: it points at their limit table).
fleet::CComplianceQuery ComplianceQuery(const CFleetReportRequest& request, const CReportOptions& options);

// The CSV's header and one row per finding, in the report's order.
std::vector<std::string> FleetCsvHeader();
std::vector<std::vector<std::string>> FleetCsvRows(const fleet::CCompliance& compliance);

} // namespace vidi::report
