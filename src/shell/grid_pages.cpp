/*
 * Turns the document's record into a report page that shows, prints, previews and exports one
 * grid. The factory picks a builder by command and passes its grid to the page, which keeps it and
 * shows it in its view; printing and exporting then work from that grid, not from the record. The
 * factory calls SetFiles after construction, because the identity and the proposed paths come from
 * the record, which the page never sees. Commands without a builder and documents without a record
 * go to the fallback factory.
 */
#include "shell/grid_pages.h"

#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "shell/commands.h"
#include "shell/vell_doc.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"
#include "views/instrument/report_page.h"

#include <QDir>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace vidi::shell {
namespace {

// The wait cursor while a long page is built.
class CBusyCursor {
public:
    // Qt stacks override cursors, so each push needs one pop; the destructor gives it on every way
    // out of the scope, an exception from a builder included.
    CBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time.
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

using BuildFn = grid::CGrid (*)(const CSentrova&);

// The page's part of the names of its printouts and exports.
const char* PageFileName(int command)
{
    switch (command) {
    case cmd::kPagePeriodic: return "periodic";
    case cmd::kPageSession: return "session";
    default: return "general";
    }
}

// A null result sends CreatePage to the fallback. A new grid page needs a case here and one in
// PageFileName, whose default would name its files "general".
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

void CGridPage::SetFiles(QString identity, QString pdfPath, QString exportPath)
{
    m_identity = std::move(identity);
    m_pdfPath = std::move(pdfPath);
    m_exportPath = std::move(exportPath);
}

// Built afresh on each call, so printer setup, printing and preview all use what SetFiles last
// stored.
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
    // Until SetFiles has given a path, the title serves as the proposed name.
    grid::ExportGridFile(parent, m_grid, m_exportPath.isEmpty() ? m_title + ".txt" : m_exportPath);
}

QWidget* CGridPageFactory::CreatePage(int command, CVellDoc& doc, QWidget* parent)
{
    const BuildFn build = BuilderOf(command);
    if (!build || !doc.Record()) return m_fallback.CreatePage(command, doc, parent);
    CBusyCursor busy;
    const CSentrova& record = *doc.Record();
    auto* page = new CGridPage(build(record), doc.Title(), parent);
    // "p%08d-<page>" in the Datafile Directory (the current directory).
    const QString base = QDir::current().filePath(
        QString::asprintf("p%08d-%s", static_cast<int>(record.general.serialNumber), PageFileName(command)));
    // A name that is blank after trimming is left out: serial 1234 then gives just "Serial Number:
    // 00001234".
    QString identity = QString::fromStdString(record.general.name).trimmed();
    const QString serial = QString::asprintf("Serial Number: %08d", static_cast<int>(record.general.serialNumber));
    identity = identity.isEmpty() ? serial : identity + QStringLiteral("  -  ") + serial;
    // Serial 1234 on the session page proposes p00001234-session.pdf and .txt. The folder was read
    // above, so a later change of the current directory does not move them.
    page->SetFiles(identity, base + QStringLiteral(".pdf"), base + QStringLiteral(".txt"));
    return page;
}

} // namespace vidi::shell
