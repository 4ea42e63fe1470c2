// vidi-chart: the chart pages of a document as a PNG or PDF file, without a display.
//   vidi-chart FILE.qvd [--sensor N] --output OUT.png|OUT.pdf
#include "tools/offscreen_platform.h"
#include "data/format.h"
#include "document/document_file.h"
#include "pages/charts/chart_render.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage(const char* problem)
{
    std::fprintf(stderr, "vidi chart: %s\nusage: vidi chart FILE.qvd [--sensor N] --output OUT.png|OUT.pdf\n", problem);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string file, output;
    // 0 stands for no --sensor, since the option accepts 1 to 5 only.
    int sensor = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that comes last has no value, so it fails this test and ends up reported as
        // unknown.
        if (a == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--sensor" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // strtol must use up the whole text: 3x stops at x and is refused, and an empty value
            // gives 0, below the range.
            if (!end || *end || n < 1 || n > 5) return Usage("--sensor takes a sensor number from 1 to 5");
            sensor = static_cast<int>(n);
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown option " + a).c_str());
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage("expected one document");
        }
    }
    if (file.empty()) return Usage("expected one document");
    if (output.empty()) return Usage("--output is required");
    // Compared in lower case, so OUT.PNG passes; a bad suffix is refused before the document is
    // opened.
    const QString suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower();
    if (suffix != "png" && suffix != "pdf") return Usage("the output must end in .png or .pdf");

    // No display is needed.
    vidi::tools::UseOffscreenPlatform();
    // Qt reads the platform choice while this object is constructed, so the call above has to come
    // first.
    QApplication app(argc, argv);

    vidi::CSentrova record;
    const vidi::CFileResult opened = vidi::OpenDocument(file, record);
    if (!opened.ok) {
        std::fprintf(stderr, "vidi: cannot read %s: %s\n", file.c_str(), opened.reason.c_str());
        return 2;
    }
    const QString title = QFileInfo(QString::fromStdString(file)).completeBaseName();
    QString error;
    const auto status = vidi::pages::RenderChartPicture(record, sensor, QString::fromStdString(output), title, error);
    if (status != vidi::pages::RenderStatus::Ok) {
        std::fprintf(stderr, "vidi: %s\n", error.toLocal8Bit().constData());
        // An output that cannot be written exits with 2, like an unreadable document; any other
        // rendering failure exits with 1.
        return status == vidi::pages::RenderStatus::CannotWrite ? 2 : 1;
    }
    return 0;
}
