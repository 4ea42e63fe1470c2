// vidi-report: the filed reports as PDF/A, without a display (run by `vidi report` and
// `vidi fleet report` for a .pdf output, with their arguments):
//   vidi-report FILE.qvd [--kind instrument|calibration] --output OUT.pdf [--page-size A4|Letter]
//   vidi-report --fleet [--register FILE|URI] [--from DATE] [--to DATE] ... --output OUT.pdf [--page-size A4|Letter]
#include "tools/offscreen_platform.h"
#include "data/clock.h"
#include "document/document_file.h"
#include "fleet/compliance.h"
#include "fleet/register_location.h"
#include "report/fleet_report.h"
#include "report/qt/report_painter.h"
#include "report/qt/report_pdf.h"
#include "report/report_request.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vidi::report;

// command is printed in both lines, so the message names the vidi command that was run, such as
// vidi fleet report, and not this program.
int Usage(const char* command, const char* usage, const std::string& problem)
{
    std::fprintf(stderr, "vidi %s: %s\nusage: vidi %s %s\n", command, problem.c_str(), command, usage);
    return 1;
}

// Any other value leaves the choice to DefaultPageSize.
QPageSize PageSizeOf(PaperSize paper)
{
    if (paper == PaperSize::A4) return QPageSize(QPageSize::A4);
    if (paper == PaperSize::Letter) return QPageSize(QPageSize::Letter);
    return qt::DefaultPageSize();
}

// Last step of both kinds of report; its result is the exit code, 0 when the file was written and
// 2 when not.
int Write(const CReport& report, const std::string& output, PaperSize paper)
{
    const qt::CPdfResult result = qt::WriteReportPdf(report, QString::fromStdString(output), PageSizeOf(paper));
    if (result.ok) return 0;
    std::fprintf(stderr, "vidi: %s\n", result.error.toLocal8Bit().constData());
    return 2;
}

} // namespace

// Exit code 1 means the arguments were refused, 2 that the exposure choice, the register, the
// document or the output failed. Both branches keep the same order: parse, insist on PDF, apply
// the exposure arguments, read the data, then build and write.
int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone();
    // Copied before QApplication is made, which removes the options it knows from argv; the
    // parsers still see the full list.
    std::vector<std::string> args(argv + 1, argv + argc);
    // --fleet counts only as the first argument and is then removed, so ParseFleetReport gets just
    // the rest.
    const bool fleetReport = !args.empty() && args.front() == "--fleet";
    if (fleetReport) args.erase(args.begin());

    // No display is needed.
    vidi::tools::UseOffscreenPlatform();
    QApplication app(argc, argv);
    CReportOptions options = DefaultOptions();
    std::string problem;
    // A limit table that cannot be read is named with its file, line and column.
    auto exposureChoice = [&](const CExposureArgs& exposure) {
        // Changes options in place, so it must run before ComplianceQuery, BuildFleetReport and
        // BuildReport read them.
        if (ApplyExposureArgs(exposure, options, problem)) return true;
        std::fprintf(stderr, "vidi: %s\n", problem.c_str());
        return false;
    };

    if (fleetReport) {
        CFleetReportRequest request;
        if (!ParseFleetReport(args, request, problem)) return Usage("fleet report", kFleetReportUsage, problem);
        if (request.form != OutputForm::Pdf) return Usage("fleet report", kFleetReportUsage, "vidi-report writes PDF files only");
        if (!exposureChoice(request.exposure)) return 2;
        const vidi::fleet::CComplianceQuery query = ComplianceQuery(request, options);
        vidi::fleet::CCompliance compliance;
        std::string error;
        // compliance is used only after this succeeds; on failure error has the text to print.
        if (!vidi::fleet::CollectCompliance(vidi::fleet::ChooseRegister(request.registerOption), query, compliance, error)) {
            std::fprintf(stderr, "vidi: %s\n", error.c_str());
            return 2;
        }
        return Write(BuildFleetReport(compliance, options), request.output, request.paper);
    }

    CDocumentReportRequest request;
    if (!ParseDocumentReport(args, request, problem)) return Usage("report", kDocumentReportUsage, problem);
    // A request that parsed can still name another output form, which is refused here before the
    // document is opened.
    if (request.form != OutputForm::Pdf) return Usage("report", kDocumentReportUsage, "vidi-report writes PDF files only");
    if (!exposureChoice(request.exposure)) return 2;
    vidi::CSentrova record;
    const vidi::CFileResult opened = vidi::OpenDocument(request.document, record);
    if (!opened.ok) {
        std::fprintf(stderr, "vidi: cannot read %s: %s\n", request.document.c_str(), opened.reason.c_str());
        return 2;
    }
    return Write(BuildReport(request.kind, record, options), request.output, request.paper);
}
