// vidi report: the filed reports of a document; vidi fleet report: the fleet compliance
// report of the register. Text and CSV are written here; a PDF needs the desktop toolkit,
// which this tool does not link, and is written by the vidi-report program beside it, started
// with the same arguments.
#include "cli/cli.h"
#include "cli/fleet_cli.h"
#include "cli/open_document.h"

#include "document/atomic_file.h"
#include "fleet/compliance.h"
#include "fleet/csv.h"
#include "fleet/register_location.h"
#include "report/fleet_report.h"
#include "report/report_request.h"
#include "report/text_render.h"

#include <cstdio>

namespace vidi::cli {

// Declared in vidi::cli, ahead of the unnamed namespace. Inside that namespace it would name a
// separate internal function, and the call in RunFleetReport would not reach the shared one.
int FleetUsage(const char* sub, const std::string& problem);

namespace {

// Turns the outcome of writing a file into the exit code of the command. A failure prints the
// reason and gives kExitUnreadable, the same code as a document that cannot be opened.
int Write(const std::string& path, const std::string& text)
{
    std::string reason;
    if (WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), reason)) return kExitOk;
    std::fprintf(stderr, "vidi: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return kExitUnreadable;
}

} // namespace

int RunReport(const Args& args)
{
    report::CDocumentReportRequest request;
    std::string problem;
    if (!report::ParseDocumentReport(args, request, problem)) return UsageError("report", problem);
    // PDF leaves here with the arguments unchanged, before the exposure options are applied or the
    // document is opened, so neither step runs in this process.
    if (request.form == report::OutputForm::Pdf) return RunToolBeside("vidi-report", args);
    report::CReportOptions options = report::DefaultOptions();
    if (!report::ApplyExposureArgs(request.exposure, options, problem)) {
        std::fprintf(stderr, "vidi: %s\n", problem.c_str());
        return kExitUnreadable;
    }
    CSentrova record;
    if (!OpenForCli(request.document, record)) return kExitUnreadable;
    return Write(request.output, report::RenderText(report::BuildReport(request.kind, record, options)));
}

int RunFleetReport(const Args& args)
{
    report::CFleetReportRequest request;
    std::string problem;
    if (!report::ParseFleetReport(args, request, problem)) return FleetUsage("report", problem);
    if (request.form == report::OutputForm::Pdf) {
        // Both report commands start the same program, and the leading --fleet tells them apart:
        // "--output r.pdf" is forwarded as "--fleet --output r.pdf".
        Args forwarded{"--fleet"};
        forwarded.insert(forwarded.end(), args.begin(), args.end());
        return RunToolBeside("vidi-report", forwarded);
    }
    report::CReportOptions options = report::DefaultOptions();
    if (!report::ApplyExposureArgs(request.exposure, options, problem)) {
        std::fprintf(stderr, "vidi: %s\n", problem.c_str());
        return kExitUnreadable;
    }
    // The query takes the options as ApplyExposureArgs left them, so it has to be built after that
    // call has succeeded.
    const fleet::CComplianceQuery query = report::ComplianceQuery(request, options);
    fleet::CCompliance compliance;
    std::string error;
    if (!fleet::CollectCompliance(fleet::ChooseRegister(request.registerOption), query, compliance, error)) {
        std::fprintf(stderr, "vidi: %s\n", error.c_str());
        return kExitUnreadable;
    }
    if (request.form == report::OutputForm::Text)
        return Write(request.output, report::RenderText(report::BuildFleetReport(compliance, options)));
    // PDF and text have returned by now, so what remains is CSV. The whole text is built in memory
    // first, because Write replaces the file in one step and cannot append.
    std::string csv = fleet::CsvLine(report::FleetCsvHeader());
    for (const auto& row : report::FleetCsvRows(compliance)) csv += fleet::CsvLine(row);
    return Write(request.output, csv);
}

} // namespace vidi::cli
