// The filed reports from the desktop: File, Instrument Report... and the Fleet window's
// Report... open the print preview; Save PDF writes the report under the proposed name in
// the Datafile Directory, and the PDF gives back the key values as text.
#include "fakes.h"

#include "data/clock.h"
#include "data/format.h"
#include "data/instrument_date.h"
#include "data/ole_date_time.h"
#include "fleet/fleet_import.h"
#include "shell/child_frame.h"
#include "shell/fleet_window.h"
#include "shell/main_frame.h"
#include "shell/report_period_dlg.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"
#include "vidi/command_catalogue.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace vidi::shell::test {
namespace {

using report::qt::CReportPreview;

// The sample instrument with a session on 2026-11-20 07:00 holding a bump test that passed
// or failed and a span update of sensor 2.
void AddSession(CSentrova& r, bool bumpFailed)
{
    // Bytes not listed are zero. In the 0x53 frame the third byte carries the result, 0 for failed
    // and 1 for passed; in the 0x51 frame it is the sensor number.
    uint8_t frames[4][16] = {{1, 0, 0, 0, 0}, {0x10, 0, 4, 38, 100, 1}, {0x20, 0x53, uint8_t(bumpFailed ? 0 : 1)}, {0x20, 0x51, 2}};
    const uint16_t packed = EncodePackedDate(2026, 11, 20);
    // The date goes in high byte first, then the low byte.
    frames[0][1] = uint8_t(packed >> 8);
    frames[0][2] = uint8_t(packed);
    // The low byte, frames[0][4], stays 0 from the initialiser. That makes 7 * 256 = 1792 quarter
    // minutes, or 448 minutes after midnight, which is the 07:28 the report has to show.
    frames[0][3] = 0x07; // 0x0700 quarter minutes: 07:28
    // Drops any session data the record already has, so that the log holds just these four frames,
    // stored in order with the session start first.
    r.ClearSessionData();
    for (auto& f : frames) r.StoreReply(vidi::cmd::kReadSession, f, 16);
}

QString PdfText(const QString& path)
{
    // The "-" sends the text to standard output. Runs of spaces and line breaks are then reduced
    // to one space, so a phrase is found even when it spans columns or lines. If the tool is
    // missing or too slow the result is empty, and the callers' text checks fail.
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Saves the report the preview shows to `path`; the name Save PDF proposed.
QString Save(CReportPreview& preview, const QString& path)
{
    QString proposed;
    // Takes the place of the file dialog: it notes the suggested name but returns the caller's
    // path, so the file is not written under the proposed name. It refers to locals of this call,
    // so later saves have to go through this function again.
    preview.chooseFile = [&](const QString& suggested) {
        proposed = suggested;
        return path;
    };
    // A message of any kind during the save counts as a failure.
    preview.tell = [](const QString& text, bool) { ADD_FAILURE() << text.toStdString(); };
    EXPECT_TRUE(preview.SavePdf());
    return proposed;
}

TEST(ReportCommands, FileInstrumentReportPreviewsAndSavesBothReports)
{
    CTestShell shell;
    shell.Start();
    QTemporaryDir dir;
    // The proposed file names are expected to start with this folder.
    shell.app.Settings().defaultPath = dir.path().toStdString();
    QAction* action = shell.app.MainFrame()->StandardAction("fileReport");
    EXPECT_FALSE(action->isVisible()); // no document yet
    EXPECT_EQ(shell.app.MainFrame()->OnInstrumentReport(), nullptr);

    auto record = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*record, 60, 0);
    AddSession(*record, true);
    // Built before the record is moved into the document, after which the pointer is empty.
    const std::string name = Format("p%08d", int(record->general.serialNumber));
    auto doc = std::make_unique<CVellDoc>(std::move(record));
    doc->SetDownloadTitle();
    shell.app.MainFrame()->AddDocument(std::move(doc));
    EXPECT_TRUE(action->isVisible());

    action->trigger();
    // Triggering an action returns nothing, so the preview is looked up among the main window's
    // children.
    auto* preview = shell.app.MainFrame()->findChild<CReportPreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowModality(), Qt::WindowModal);
    QTest::qWait(50);
    EXPECT_GT(preview->PageCount(), 1);
    // Pictures are written only when the environment variable names a folder; an ordinary run
    // skips this.
    if (const QString shots = qEnvironmentVariable("VIDI_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(preview->grab().save(QDir(shots).filePath("20-instrument-report-preview.png")));
    }

    const QString pdf = dir.filePath("report.pdf");
    EXPECT_EQ(Save(*preview, pdf), dir.filePath(QString::fromStdString(name + "-report.pdf")));
    const QString text = PdfText(pdf);
    for (const char* value : {"Instrument Report", "Bump Tests and Calibrations in the Session Log", "2026-11-20 07:28", "Bump Test",
                              "Fail", "Span Update", "2 O2", "Exposure per Shift", "Page 1 of"})
        EXPECT_TRUE(text.contains(value)) << value << "\n" << text.left(3000).toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(name.substr(1)))); // the serial number

    // The calibration and bump record, chosen in the preview, is proposed under its own name.
    shell.app.MainFrame()->OnInstrumentReport();
    // The first preview was not closed, so the list can hold both. A newly added child goes to the
    // end, hence back().
    const auto previews = shell.app.MainFrame()->findChildren<CReportPreview*>();
    ASSERT_FALSE(previews.isEmpty());
    CReportPreview* calibration = previews.back();
    calibration->SetChoice(1);
    const QString record2 = dir.filePath("calibration.pdf");
    EXPECT_EQ(Save(*calibration, record2), dir.filePath(QString::fromStdString(name + "-calibration.pdf")));
    const QString text2 = PdfText(record2);
    for (const char* value : {"Calibration and Bump Test Record", "Bump Tests and Calibrations of the Last 90 Days", "Fail", "Signature"})
        EXPECT_TRUE(text2.contains(value)) << value << "\n" << text2.toStdString();
}

void Import(fleet::CFleetRegister& reg, uint32_t serial, const char* name, bool bumpFailed)
{
    CSentrova r;
    sim::FillSampleRecord(r, 40, 0);
    sim::SetSampleSerial(r, serial);
    r.ApplyName(name);
    AddSession(r, bumpFailed);
    // The record is passed directly; the path is just text made from the name, and the test
    // creates no such file.
    const fleet::CImportResult result = fleet::ImportRecord(reg, r, "/fleet/" + std::string(name) + ".qvd", name, 0u);
    // In a helper this ends only the helper, not the test that called it.
    ASSERT_TRUE(result.ok) << result.error;
}

TEST(ReportCommands, FleetWindowReportOfAPeriod)
{
    QTemporaryDir dir;
    const std::string location = QDir(dir.path()).filePath("fleet.sqlite").toStdString();
    {
        // The inner block closes the register before the window opens the same database file.
        fleet::CFleetRegister reg;
        ASSERT_TRUE(reg.Open(location)) << reg.Error();
        Import(reg, 2001, "TANKS", true);
        Import(reg, 2002, "PITS", false);
    }
    // Sets today's date for as long as it lives, which is why the proposed name ends in 20261201.
    const CFixedClock clock(MakeLocalTime(2026, 12, 1, 12, 0, 0));
    CFleetWindow window(location, {});
    window.reportFolder = dir.path();
    window.show();

    // One period with neither bound set.
    std::vector<CReportPeriod> asked(1); // every record
    // Replaces the period dialog. Each period is handed out once, and an empty list gives nullopt,
    // which stands for Cancel. The list is captured by reference, so it can be refilled later.
    window.askPeriod = [&](QWidget*) -> std::optional<CReportPeriod> {
        if (asked.empty()) return std::nullopt;
        CReportPeriod p = asked.back();
        asked.pop_back();
        return p;
    };
    CReportPreview* preview = window.OnReport();
    ASSERT_NE(preview, nullptr);
    const QString pdf = dir.filePath("fleet.pdf");
    EXPECT_EQ(Save(*preview, pdf), dir.filePath("fleet-report-20261201.pdf"));
    const QString text = PdfText(pdf);
    for (const char* value : {"Fleet Compliance Report", "Bump test failed", "00002001", "TANKS", "2026-11-20", "Page 1 of"})
        EXPECT_TRUE(text.contains(value)) << value << "\n" << text.toStdString();

    // A period after the failed bump test: not among the findings. Cancel opens nothing.
    asked = {{MakeLocalTime(2026, 11, 21), std::nullopt}};
    // The period starts on 21 November, one day after the failed test, so TANKS has to drop out of
    // the findings.
    preview = window.OnReport();
    ASSERT_NE(preview, nullptr);
    Save(*preview, pdf);
    EXPECT_TRUE(PdfText(pdf).contains("No bump test failed in the period."));
    // The one period was used up by the call before, so this call is the cancelled one.
    EXPECT_EQ(window.OnReport(), nullptr);
}

TEST(ReportCommands, PeriodDialogBounds)
{
    // The 10:30 matters: the expected bounds below are at midnight, so the time of day has to be
    // dropped.
    const std::time_t now = MakeLocalTime(2026, 12, 14, 10, 30);
    CReportPeriodDlg dialog(now);
    struct Case {
        int choice;
        std::optional<std::time_t> from, to;
    };
    for (const Case& c : {Case{0, MakeLocalTime(2026, 11, 14), std::nullopt}, Case{2, MakeLocalTime(2025, 12, 14), std::nullopt},
                          Case{3, std::nullopt, std::nullopt}}) {
        dialog.SetChoice(c.choice);
        EXPECT_EQ(dialog.Period().from, c.from) << c.choice;
        EXPECT_EQ(dialog.Period().to, c.to) << c.choice;
    }
    // Two dates: from the start of the first to the end of the second, in either order.
    dialog.SetDates(QDate(2026, 11, 30), QDate(2026, 11, 1));
    // Choice 3, without bounds, was set last, so SetDates also has to switch the dialog to the two
    // dates. They are given in reverse, and the earlier one becomes the start.
    EXPECT_EQ(dialog.Period().from, MakeLocalTime(2026, 11, 1));
    // The end is the midnight after 30 November, so that the whole last day is included.
    EXPECT_EQ(dialog.Period().to, MakeLocalTime(2026, 12, 1));
}

} // namespace
} // namespace vidi::shell::test
