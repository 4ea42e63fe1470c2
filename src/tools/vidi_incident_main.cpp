// vidi-incident: every sensor's readings around one session event as a PNG or PDF file,
// without a display (run by `vidi incident`).
//   vidi-incident FILE.qvd --event N [--minutes M] --output OUT.png|OUT.pdf
#include "document/document_file.h"
#include "exposure/exposure_record.h"
#include "pages/exposure/incident_view.h"
#include "tools/offscreen_platform.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Usage(const char* problem)
{
    std::fprintf(stderr, "vidi incident: %s\nusage: vidi incident FILE.qvd --event N [--minutes M] --output OUT.png|OUT.pdf|OUT.csv\n",
                 problem);
    return 1;
}

// Accepts the text only if strtol reads it to the end and the number lies between low and high,
// both included. An empty text fails, and so does 12m; a number too large for long is clamped by
// strtol and then fails the range. value is written even on failure, so callers return at once.
bool Whole(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *text && end && !*end && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv)
{
    std::string file, output;
    // 0 marks a missing --event, as Whole lets through 1 and up for it; minutes starts at its
    // default and needs no such mark.
    long event = 0, minutes = vidi::exposure::kIncidentMinutes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--event" && i + 1 < argc) {
            // The upper limit keeps the number within int, to which it is cast later.
            if (!Whole(argv[++i], 1, 10000000, event)) return Usage("--event takes the number of a session event (as vidi dump numbers them)");
        } else if (a == "--minutes" && i + 1 < argc) {
            if (!Whole(argv[++i], 1, 1440, minutes)) return Usage("--minutes takes 1 to 1440");
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown option " + a).c_str());
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage("expected one document");
        }
    }
    if (file.empty()) return Usage("expected one document");
    if (event == 0) return Usage("--event takes the number of a session event (as vidi dump numbers them)");
    if (output.empty()) return Usage("--output is required");
    const QString suffix = QFileInfo(QString::fromStdString(output)).suffix().toLower();
    if (suffix != "png" && suffix != "pdf") return Usage("the output must end in .png or .pdf");

    // No display is needed: draw offscreen unless a platform was asked for.
    vidi::tools::UseOffscreenPlatform();
    // The arguments were checked before this point, so a usage mistake ends the program without
    // starting Qt.
    QApplication app(argc, argv);

    vidi::CSentrova record;
    const vidi::CFileResult opened = vidi::OpenDocument(file, record);
    if (!opened.ok) {
        std::fprintf(stderr, "vidi: cannot read %s: %s\n", file.c_str(), opened.reason.c_str());
        return 2;
    }
    const vidi::exposure::CExposureLog log = vidi::exposure::ExposureLogOf(record);
    // The result is empty when the record has no event of that number; the message then gives the
    // count of session events so the user can see what is there.
    const auto incident = vidi::exposure::EventIncident(record, log, static_cast<int>(event), static_cast<int>(minutes));
    if (!incident) {
        std::fprintf(stderr, "vidi: %s has %zu session events; there is no event %ld\n", file.c_str(),
                     vidi::exposure::SessionMarkers(record).size(), event);
        return 1;
    }
    QString error;
    // A picture that cannot be saved exits with 2, as an unreadable document does, while mistakes
    // in the arguments and an absent event exit with 1.
    if (!vidi::pages::SaveIncidentPicture(*incident, QString::fromStdString(output), error)) {
        std::fprintf(stderr, "vidi: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    return 0;
}
