/*
 * Checks report pages inside an application whose messages and runner are fakes, with a sample
 * record in place of a download. GridShell starts the application and adds one document to the
 * main frame; each test then picks a page with ShowPage and looks at the widget that results.
 * Grids are compared through their exported text, which the print and export test also expects to
 * find in the written file.
 */
#include "fakes.h"

#include "grid/grid_export.h"
#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "pages/grid_page.h"
#include "shell/child_frame.h"
#include "shell/commands.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/instrument/report_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

using pages::CGridPage;

// The real page factory in an otherwise faked application.
struct GridShell {
    // The application is handed the addresses of these objects, so they are declared before it and
    // destroyed after it.
    CScriptedMessages messages;
    CFakeRunner runner;
    pages::CPageFactory pages;
    CVellApp app{CShellServices{&messages, {}, &runner, &pages}};
    CChildFrame* child = nullptr;

    explicit GridShell(int periodic, int session)
    {
        // Both settings stores are emptied before InitInstance, so no values from an earlier test
        // carry over.
        QSettings().clear();
        QSettings(kOrganisation, kApplication).clear();
        app.InitInstance({"-Embedding"});
        auto record = std::make_unique<CSentrova>();
        sim::FillSampleRecord(*record, periodic, session);
        child = app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
        child->Document().SetDownloadTitle();
    }
    // Null when the shown page is of another type, which OtherPagesStillOpen relies on.
    CGridPage* Page() const { return dynamic_cast<CGridPage*>(child->Page()); }
};

TEST(GridPages, EachReportPageShowsTheGridItsBuilderMakes)
{
    GridShell s(300, 120);
    using BuildFn = grid::CGrid (*)(const CSentrova&);
    const std::pair<int, BuildFn> pages[] = {{cmd::kPagePeriodic, views::BuildPeriodicPage},
                                             {cmd::kPageSession, views::BuildSessionPage},
                                             {cmd::kPageGeneral, views::BuildReportPage}};
    for (const auto& [command, build] : pages) {
        ASSERT_TRUE(s.child->ShowPage(command)) << command;
        QApplication::processEvents();
        CGridPage* page = s.Page();
        ASSERT_NE(page, nullptr) << command;
        // The expected grid is built afresh from the record the document holds, so the page must
        // show exactly what its builder returns.
        EXPECT_EQ(grid::ExportText(page->Grid()), grid::ExportText(build(*s.child->Document().Record()))) << command;
        EXPECT_EQ(page->View()->model()->rowCount(), page->Grid().RowCount()) << command;
    }
}

TEST(GridPages, PrintAndExportTheShownPage)
{
    GridShell s(300, 0);
    ASSERT_TRUE(s.child->ShowPage(cmd::kPagePeriodic));
    CGridPage* page = s.Page();
    ASSERT_NE(page, nullptr);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no printer on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    page->Print(printer);
    EXPECT_GT(QFile(pdf).size(), 1000);

    const QString txt = dir.filePath("page.txt");
    ASSERT_TRUE(grid::WriteExportFile(page->Grid(), txt));
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), grid::ExportText(page->Grid()));
}

TEST(GridPages, OtherPagesStillOpen)
{
    GridShell s(30, 10);
    ASSERT_TRUE(s.child->ShowPage(cmd::kPageOptions));
    EXPECT_NE(s.child->Page(), nullptr);
    // The options page exists but is not a grid page, so the cast gives null.
    EXPECT_EQ(s.Page(), nullptr);
}

} // namespace
} // namespace vidi::shell::test
