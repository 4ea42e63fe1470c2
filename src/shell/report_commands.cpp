/*
 * Builds reports, pairs each with a title and a proposed PDF name, and opens a preview on them.
 * For an instrument, two choices are built from the record; for the fleet, the findings are first
 * collected from the register, and a failure there ends the call before any window exists. Both
 * paths end in Open, and the content is fixed by then, so later changes to the record do not reach
 * the preview.
 */
#include "shell/report_commands.h"

#include "data/civil_time.h"
#include "data/format.h"
#include "fleet/compliance.h"
#include "report/fleet_report.h"
#include "report/instrument_report.h"
#include "report/report_request.h"

#include <QDir>

#include <memory>

namespace vidi::shell {

namespace {

using report::qt::CReportChoice;
using report::qt::CReportPreview;

// With no directory the bare file name is returned.
QString InFolder(const QString& directory, const std::string& name)
{
    const QString file = QString::fromStdString(name);
    return directory.isEmpty() ? file : QDir(directory).filePath(file);
}

// A report made once, shown by the preview as often as it is painted.
std::function<report::CReport()> Made(report::CReport r)
{
    // std::function needs a copyable target, and the shared pointer provides one: copies of the
    // function share a single stored report instead of duplicating it. Each call returns a copy,
    // so no caller can alter the stored one.
    auto kept = std::make_shared<const report::CReport>(std::move(r));
    return [kept] { return *kept; };
}

CReportPreview* Open(QWidget* parent, std::vector<CReportChoice> choices)
{
    auto* preview = new CReportPreview(std::move(choices), parent);
    // The preview deletes itself on closing, so it must come from new, and the returned pointer
    // must not be used after that.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, without waiting for the user to close the window.
    preview->open();
    return preview;
}

} // namespace

QString InstrumentReportProposal(const CSentrova& record, bool calibration, const QString& directory)
{
    return InFolder(directory, report::DocumentName(record) + (calibration ? "-calibration.pdf" : "-report.pdf"));
}

QString FleetReportProposal(std::time_t now, const QString& directory)
{
    int year = 0, month = 0, day = 0;
    // Zero padding keeps the name at a fixed width, so names sort by date: 5 March 2026 gives
    // "fleet-report-20260305.pdf".
    CivilDate(LocalDay(now), year, month, day);
    return InFolder(directory, Format("fleet-report-%04d%02d%02d.pdf", year, month, day));
}

CReportPreview* OpenInstrumentReport(QWidget* parent, const CSentrova& record, const QString& directory)
{
    // One set of options serves both reports, so the two choices are built under the same
    // settings.
    const report::CReportOptions options = report::DefaultOptions();
    std::vector<CReportChoice> choices;
    choices.push_back({QStringLiteral("Instrument Report"), Made(report::BuildInstrumentReport(record, options)),
                       InstrumentReportProposal(record, false, directory)});
    choices.push_back({QStringLiteral("Calibration and Bump Test Record"), Made(report::BuildCalibrationRecord(record, options)),
                       InstrumentReportProposal(record, true, directory)});
    return Open(parent, std::move(choices));
}

CReportPreview* OpenFleetReport(QWidget* parent, const std::string& location, const CReportPeriod& period, const QString& directory,
                                QString& error)
{
    const report::CReportOptions options = report::DefaultOptions();
    report::CFleetReportRequest request;
    // An empty bound is passed on as empty and leaves that side of the period open.
    request.from = period.from;
    request.to = period.to;
    const fleet::CComplianceQuery query = report::ComplianceQuery(request, options);
    fleet::CCompliance compliance;
    std::string why;
    if (!fleet::CollectCompliance(location, query, compliance, why)) {
        // The only place where error is set; on success the caller's string is left as it was.
        error = QString::fromStdString(why);
        return nullptr;
    }
    std::vector<CReportChoice> choices;
    // The date in the name comes from the same options the report is built with, not from a second
    // look at the clock.
    choices.push_back({QStringLiteral("Fleet Compliance Report"), Made(report::BuildFleetReport(compliance, options)),
                       FleetReportProposal(options.generated, directory)});
    return Open(parent, std::move(choices));
}

} // namespace vidi::shell
