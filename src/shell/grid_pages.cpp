#include "shell/grid_pages.h"

#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "shell/chart_pages.h"
#include "shell/commands.h"
#include "shell/vell_doc.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/instrument/report_page.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace vidi::shell {
namespace {

// The wait cursor while a long page is built.
class CBusyCursor {
public:
    CBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

using BuildFn = grid::CGrid (*)(const CSentrova&);

BuildFn BuilderOf(int command)
{
    switch (command) {
    case cmd::kPageGeneral: return views::BuildReportPage;
    case cmd::kPagePeriodic: return views::BuildPeriodicPage;
    case cmd::kPageSession: return views::BuildSessionPage;
    default: return nullptr;
    }
}

} // namespace

CGridPage::CGridPage(grid::CGrid grid, QString title, QWidget* parent)
    : QWidget(parent), m_grid(std::move(grid)), m_title(std::move(title)), m_view(new grid::CGridView(this))
{
    setObjectName("page");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->SetGrid(m_grid);
}

void CGridPage::Print(QPrinter& printer)
{
    CBusyCursor busy;
    grid::CPrintJob job;
    job.title = m_title;
    grid::CGridPrinter(m_grid, job).Print(printer);
}

void CGridPage::ExportFile(QWidget* parent) { grid::ExportGridFile(parent, m_grid, m_title + ".txt"); }

QWidget* CGridPageFactory::CreatePage(int command, CVellDoc& doc, QWidget* parent)
{
    if (command == cmd::kPageCharts || SensorOfChartCommand(command) > 0) {
        if (QWidget* page = CreateChartPage(command, doc, parent)) return page;
    }
    const BuildFn build = BuilderOf(command);
    if (!build || !doc.Record()) return m_fallback.CreatePage(command, doc, parent);
    CBusyCursor busy;
    return new CGridPage(build(*doc.Record()), doc.Title(), parent);
}

} // namespace vidi::shell
