#include "pages/grid_page.h"

#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "views/page_registry.h"

#include <QGuiApplication>

#include <memory>
#include <QVBoxLayout>

namespace vidi::pages {
namespace {

// The wait cursor while a long page is built.
class CBusyCursor {
public:
    CBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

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

bool CGridPage::HasReportOptions() const
{
    return m_host && (m_command == views::kPagePeriodic || m_command == views::kPageSession);
}

void CGridPage::ReportOptions(QWidget* parent)
{
    if (!HasReportOptions()) return;
    std::unique_ptr<QDialog> dialog;
    if (m_command == views::kPagePeriodic) dialog = std::make_unique<CPeriodicOptsDlg>(m_host->Record(), parent);
    else dialog = std::make_unique<CSessionOptsDlg>(m_host->Record(), parent);
    if (RunReportOptions(*dialog)) m_host->PostCommand(m_command);
}

QWidget* MakeGridPage(int command, IPageHost& host, QWidget* parent)
{
    const views::CPageRow* row = views::FindPage(command);
    if (!row || !row->build) return nullptr;
    CBusyCursor busy;
    auto* page = new CGridPage(row->build(host.Record(), host.AccessFlags()).grid, host.DocumentTitle(), parent);
    page->SetReportOptions(command, &host);
    return page;
}

} // namespace vidi::pages
