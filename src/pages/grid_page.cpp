/*
 * Builds a read-only grid page from the record and lets it print, preview, export and open alarm
 * incidents. MakeGridPage finds the page's row in the registry, runs its builder and hands the new
 * CGridPage its command, alarm rows and file names; a page made by the constructor alone has none
 * of these. Printing and preview share the job that PrintJob puts together. The host pointer set
 * on the way is kept, so the host must outlive the page.
 */
#include "pages/grid_page.h"

#include "data/sentrova.h"
#include "exposure/exposure_record.h"
#include "pages/exposure/incident_view.h"
#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "views/page_registry.h"

#include <QDir>
#include "pages/busy_cursor.h"

#include <QGuiApplication>

#include <memory>
#include <QVBoxLayout>

namespace vidi::pages {
CGridPage::CGridPage(grid::CGrid grid, QString title, QWidget* parent)
    : QWidget(parent), m_grid(std::move(grid)), m_title(std::move(title)), m_view(new grid::CGridView(this))
{
    setObjectName("page");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Take the grid from the member here: the parameter of the constructor has already been moved
    // from.
    m_view->SetGrid(m_grid);
}

void CGridPage::SetFiles(QString identity, QString pdfPath, QString exportPath)
{
    m_identity = std::move(identity);
    m_pdfPath = std::move(pdfPath);
    m_exportPath = std::move(exportPath);
}

// Put together anew on each call, so names given by a later SetFiles reach the next printout.
grid::CPrintJob CGridPage::PrintJob() const
{
    grid::CPrintJob job;
    job.title = m_title;
    job.identity = m_identity;
    job.fileName = m_pdfPath;
    return job;
}

void CGridPage::PreparePrinter(QPrinter& printer) { grid::PreparePrinter(printer, PrintJob()); }

void CGridPage::Print(QPrinter& printer) { grid::PrintWithProgress(window(), m_grid, PrintJob(), printer); }

bool CGridPage::ShowPreview(QWidget* parent)
{
    grid::PreviewGrid(parent, m_grid, PrintJob());
    return true;
}

void CGridPage::ExportFile(QWidget* parent)
{
    grid::ExportGridFile(parent, m_grid, m_exportPath.isEmpty() ? m_title + ".txt" : m_exportPath);
}

bool CGridPage::HasReportOptions() const
{
    return m_host && (m_command == views::kPagePeriodic || m_command == views::kPageSession);
}

void CGridPage::ReportOptions(QWidget* parent)
{
    if (!HasReportOptions()) return;
    // HasReportOptions has made sure of a host and of one of two commands, so the else branch
    // below can only be the session page.
    std::unique_ptr<QDialog> dialog;
    if (m_command == views::kPagePeriodic) dialog = std::make_unique<CPeriodicOptsDlg>(m_host->Record(), parent);
    else dialog = std::make_unique<CSessionOptsDlg>(m_host->Record(), parent);
    if (RunReportOptions(*dialog)) m_host->PostCommand(m_command);
}

// Call this once per page: each call with rows connects the view again. View rows count from 0 and
// alarm rows from 1, so view row 4 is looked up as row 5.
void CGridPage::SetAlarmRows(std::vector<views::CSessionEventRow> rows, IPageHost* host)
{
    m_alarmRows = std::move(rows);
    m_host = host;
    if (!m_alarmRows.empty())
        connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { OpenAlarmIncident(index.row() + 1); });
}

bool CGridPage::OpenAlarmIncident(int row)
{
    if (!m_host) return false;
    for (const views::CSessionEventRow& alarm : m_alarmRows) {
        if (alarm.row != row) continue;
        CSentrova& record = m_host->Record();
        // The log is built once per opening and shared with the callback, which asks for the
        // incident again for whatever number of minutes it is given. The record is held by
        // reference and must stay alive as long as the callback.
        auto log = std::make_shared<exposure::CExposureLog>(exposure::ExposureLogOf(record));
        const int number = alarm.number;
        ShowIncident(
            [&record, log, number](int minutes) {
                return exposure::EventIncident(record, *log, number, minutes).value_or(exposure::CIncident{});
            },
            m_host->DocumentTitle(), window());
        return true;
    }
    return false;
}

QWidget* MakeGridPage(int command, IPageHost& host, QWidget* parent)
{
    const views::CPageRow* row = views::FindPage(command);
    if (!row || !row->build) return nullptr;
    CBusyCursor busy;
    const CSentrova& record = host.Record();
    views::CPageContent content = row->build(host.Record(), host.AccessFlags());
    auto* page = new CGridPage(std::move(content.grid), host.DocumentTitle(), parent);
    page->SetReportOptions(command, &host);
    page->SetAlarmRows(std::move(content.alarmRows), &host);
    // "p%08d-<page>" in the Datafile Directory (the current directory).
    const int serial = static_cast<int>(record.general.serialNumber);
    // Serial number 1234 gives "p00001234-" and the page's name, still without an extension, so
    // that the PDF and the text file differ only in their ending.
    const QString base = QDir::current().filePath(QString::asprintf("p%08d-%s", serial, row->name));
    QString identity = QString::fromStdString(record.general.name).trimmed();
    const QString number = QString::asprintf("Serial Number: %08d", serial);
    identity = identity.isEmpty() ? number : identity + QStringLiteral("  -  ") + number;
    page->SetFiles(identity, base + QStringLiteral(".pdf"), base + QStringLiteral(".txt"));
    return page;
}

} // namespace vidi::pages
