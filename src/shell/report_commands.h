// The filed reports from the desktop: File, Instrument Report... (the active document's
// instrument report or its calibration and bump record) and the Fleet window's Report...
// (the fleet compliance report of a period). Each opens the print preview, from which the
// report is printed or saved as PDF/A under a suggested name in the Datafile Directory.
#pragma once

#include "report/qt/report_preview.h"

#include <QString>

#include <ctime>
#include <optional>
#include <string>

namespace vidi {
class CSentrova;
}

namespace vidi::shell {

// "p01234567-report.pdf" (instrument report) or "p01234567-calibration.pdf" (calibration and
// bump record) in `directory`.
QString InstrumentReportProposal(const CSentrova& record, bool calibration, const QString& directory);
// "fleet-report-20261214.pdf" (the local date of `now`) in `directory`.
QString FleetReportProposal(std::time_t now, const QString& directory);

// Builds the active document's two reports and opens their print preview (window-modal,
// deleted when closed). The reports are made from the record as it is now.
report::qt::CReportPreview* OpenInstrumentReport(QWidget* parent, const CSentrova& record, const QString& directory);

// The period a fleet report covers: from (inclusive) and to (exclusive); none: open.
struct CReportPeriod {
    std::optional<std::time_t> from, to;
};

// Gathers the findings of the register at `location` for `period` and opens the print
// preview of the fleet compliance report; nothing, with `error` set, when the register
// cannot be read.
report::qt::CReportPreview* OpenFleetReport(QWidget* parent, const std::string& location, const CReportPeriod& period,
                                            const QString& directory, QString& error);

} // namespace vidi::shell
