// The Exposure page and the incident view in a document window: the page shows what its
// builder makes with the document's options, charts the row clicked, opens the incident of
// a red cell, and Options, Report changes the method and rebuilds; an alarm of the Session
// Data Log page opens the incident around that event. With VIDI_SCREENSHOT_DIR set, the
// page and the incident view are saved there as pictures.
#include "fakes.h"

#include "exposure/exposure_record.h"
#include "grid/grid_export.h"
#include "grid/qt/grid_view.h"
#include "pages/exposure/exposure_chart.h"
#include "pages/exposure/exposure_options.h"
#include "pages/exposure/exposure_page_widget.h"
#include "pages/exposure/incident_view.h"
#include "pages/grid_page.h"
#include "pages/report_options/report_options.h"
#include "shell/child_frame.h"
#include "shell/commands.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSpinBox>

namespace vidi::shell::test {
namespace {

using pages::CExposurePageWidget;
using pages::CIncidentDialog;

// An application with the real page factory, so pages show actual content, and one document of
// sample data. The services are declared before app because it receives their addresses; being
// destroyed in reverse order, they also outlive it.
struct ExposureShell {
    CScriptedMessages messages;
    CFakeRunner runner;
    pages::CPageFactory pages;
    CVellApp app{CShellServices{&messages, {}, &runner, &pages}};
    CChildFrame* child = nullptr;

    ExposureShell(int periodic, int session)
    {
        // Stored settings are cleared before InitInstance so that choices left by an earlier run
        // cannot change the limits or the method these tests expect.
        QSettings().clear();
        QSettings(kOrganisation, kApplication).clear();
        app.InitInstance({"-Embedding"});
        auto record = std::make_unique<CSentrova>();
        sim::FillSampleRecord(*record, periodic, session);
        child = app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
        child->Document().SetDownloadTitle();
        app.MainFrame()->resize(1280, 900);
    }
    // The hooks are globals that hold references to a test's local variables. Resetting them here
    // also covers a test that leaves early on a failed assertion; otherwise the next dialog would
    // call into variables that are gone.
    ~ExposureShell()
    {
        pages::incidentShown = nullptr;
        pages::dialogShown = nullptr;
    }
    CSentrova& Record() { return *child->Document().Record(); }
};

// Does nothing when the variable is unset or empty. The folder must exist already, since saving a
// picture does not create it.
void Screenshot(QWidget& widget, const char* name)
{
    const QString dir = qEnvironmentVariable("VIDI_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(name)));
    }
}

TEST(ExposurePage, ShowsItsShiftsChartsARowAndOpensTheIncidentOfARedCell)
{
    ExposureShell s(3000, 200);
    ASSERT_TRUE(s.child->ShowPage(views::kPageExposure));
    QApplication::processEvents();
    auto* page = dynamic_cast<CExposurePageWidget*>(s.child->Page());
    ASSERT_NE(page, nullptr);
    // Built separately from the same record with default options. The equal grid text is what
    // allows the row and column numbers of this copy to be used on the page below.
    const views::CExposurePage built = views::BuildExposurePage(s.Record(), {});
    EXPECT_EQ(grid::ExportText(page->Page().grid), grid::ExportText(built.grid));
    ASSERT_FALSE(built.rows.empty());
    ASSERT_FALSE(built.links.empty()) << "the sample log has a shift over a limit";

    // A CO row charts the running 15-minute average and the dose against the limits.
    const views::CExposureRow* co = nullptr;
    // A row holds indexes into the result's shifts and their sensors, where the gas name is found.
    // The loop does not stop at a match, so the last CO row is the one charted.
    for (const views::CExposureRow& row : built.rows)
        if (built.result.shifts[row.shift].sensors[row.sensor].gas == "CO") co = &row;
    ASSERT_NE(co, nullptr);
    ASSERT_TRUE(page->ChartRow(co->row));
    const QStringList names = page->Chart()->SeriesNames();
    EXPECT_TRUE(names.contains("15-min average")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Dose so far (8-h TWA)"));
    EXPECT_TRUE(names.contains("TWA limit 50"));
    EXPECT_FALSE(page->ChartRow(1)); // the title row is no sensor
    page->ChartRow(built.links.front().row);
    QApplication::processEvents();
    Screenshot(*s.app.MainFrame(), "exposure-page.png");

    // The red cell opens the readings around its moment; fewer minutes give fewer readings.
    const views::CExposureLink& red = built.links.front();
    // Starts at a count no view can have, so the comparison below fails if the hook never runs.
    int chartsShown = -1;
    size_t readingsAt30 = 0, readingsAt5 = 0;
    std::string title;
    // The hook runs inside OpenIncident, and it copies out what the checks need because the dialog
    // is finished with once it is rejected.
    pages::incidentShown = [&](CIncidentDialog& dialog) {
        chartsShown = dialog.View()->ChartCount();
        title = dialog.Incident().title;
        readingsAt30 = dialog.Incident().times.size();
        Screenshot(dialog, "exposure-incident.png");
        // Changing the value rebuilds the incident at once, so the count can be read on the next
        // line. At one reading a minute, five before, one at the moment and five after make at
        // most 11.
        dialog.Minutes()->setValue(5);
        readingsAt5 = dialog.Incident().times.size();
        dialog.reject();
    };
    // The same row but its gas column, which carries no link, so no incident opens.
    EXPECT_FALSE(page->OpenIncident(red.row, views::kExGas));
    ASSERT_TRUE(page->OpenIncident(red.row, red.col));
    EXPECT_EQ(chartsShown, static_cast<int>(built.log.channels.size()));
    EXPECT_EQ(title, red.title);
    EXPECT_GT(readingsAt30, readingsAt5);
    EXPECT_LE(readingsAt5, 11u); // 60-s readings, 5 minutes either side
    EXPECT_NE(title.find("over the limit"), std::string::npos) << title;
}

TEST(ExposurePage, ReportOptionsChangeTheMethodAndTheGapForThisDocument)
{
    ExposureShell s(3000, 0);
    ASSERT_TRUE(s.child->ShowPage(views::kPageExposure));
    auto* page = dynamic_cast<CExposurePageWidget*>(s.child->Page());
    ASSERT_NE(page, nullptr);
    // The hook plays the user: it sets the fields and accepts. The cast to a reference throws if a
    // different dialog appears.
    pages::dialogShown = [](QDialog& d) {
        auto& dialog = dynamic_cast<pages::CExposureOptsDlg&>(d);
        dialog.Table()->setCurrentIndex(2); // EU
        dialog.Method()->setCurrentIndex(1);
        dialog.ShiftGap()->setValue(20);
        dialog.accept();
    };
    page->ReportOptions(page);
    QApplication::processEvents();
    const views::CExposureSettings& settings = s.child->ExposureSettings();
    EXPECT_EQ(settings.limits, "eu");
    EXPECT_EQ(settings.method, exposure::TwaMethod::Sampled);
    EXPECT_EQ(settings.shiftGapMinutes, 20);
    // The page is fetched again because accepting the options rebuilds it, and the earlier pointer
    // may no longer be the page shown.
    auto* rebuilt = dynamic_cast<CExposurePageWidget*>(s.child->Page());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(grid::ExportText(rebuilt->Page().grid), grid::ExportText(views::BuildExposurePage(s.Record(), settings).grid));
    EXPECT_EQ(rebuilt->Page().result.table, "eu");
    EXPECT_EQ(rebuilt->Page().result.method, exposure::TwaMethod::Sampled);

    // Cancel keeps what was there.
    pages::dialogShown = [](QDialog& d) {
        // Picks the other method before rejecting, so a choice that slipped through a cancel would
        // show up as something other than Sampled.
        dynamic_cast<pages::CExposureOptsDlg&>(d).Method()->setCurrentIndex(0);
        d.reject();
    };
    rebuilt->ReportOptions(rebuilt);
    EXPECT_EQ(s.child->ExposureSettings().method, exposure::TwaMethod::Sampled);
}

TEST(ExposurePage, AnAlarmOfTheSessionPageOpensTheIncidentAroundIt)
{
    ExposureShell s(3000, 200);
    ASSERT_TRUE(s.child->ShowPage(views::kPageSession));
    auto* page = dynamic_cast<pages::CGridPage*>(s.child->Page());
    ASSERT_NE(page, nullptr);
    std::vector<views::CSessionEventRow> alarms;
    // Fills alarms with the row and event number of the page's alarm events; the row is what
    // OpenAlarmIncident takes, and the number is what the title and the markers are matched by.
    views::BuildSessionPage(s.Record(), alarms);
    ASSERT_FALSE(alarms.empty());
    const std::vector<exposure::CIncidentMarker> markers = exposure::SessionMarkers(s.Record());
    std::string title;
    bool alarmMarked = false;
    pages::incidentShown = [&](CIncidentDialog& dialog) {
        title = dialog.Incident().title;
        // One marker with the alarm's number is enough to set the flag, and later markers cannot
        // clear it.
        for (const exposure::CIncidentMarker& m : dialog.Incident().markers) alarmMarked |= m.number == alarms.back().number;
        dialog.reject();
    };
    EXPECT_FALSE(page->OpenAlarmIncident(1)); // the page heading
    ASSERT_TRUE(page->OpenAlarmIncident(alarms.back().row));
    // Compares only the start of the title, so event 7 needs "Event 7: Alarm" and whatever follows
    // is left open.
    EXPECT_EQ(title.rfind("Event " + std::to_string(alarms.back().number) + ": Alarm", 0), 0u) << title;
    EXPECT_TRUE(alarmMarked);
}

} // namespace
} // namespace vidi::shell::test
