/*
 * Puts the grid and the chart into one splitter and links them through row numbers. Rows and
 * columns count from 1 in the page data but from 0 in the Qt model, so the slots add one and the
 * constructor takes one off. A click goes to ChartRow, which finds the log channel and draws it;
 * an activation goes to OpenIncident, which needs a link on that cell.
 */
#include "pages/exposure/exposure_page_widget.h"

#include "exposure/exposure_record.h"
#include "grid/qt/grid_view.h"
#include "pages/busy_cursor.h"
#include "pages/exposure/exposure_chart.h"
#include "pages/exposure/exposure_options.h"
#include "pages/exposure/incident_view.h"
#include "pages/report_options/report_options.h"
#include "views/page_registry.h"

#include <QDir>
#include <QSplitter>
#include <QVBoxLayout>

namespace vidi::pages {

// The grid is made from m_page because page has already been moved from; m_page must therefore
// stay declared before m_grid.
CExposurePageWidget::CExposurePageWidget(views::CExposurePage page, IPageHost& host, QWidget* parent)
    : QWidget(parent), m_page(std::move(page)), m_host(host), m_grid(new CGridPage(m_page.grid, host.DocumentTitle(), nullptr)),
      m_chart(new CExposureChart)
{
    setObjectName("page");
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_chart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    setFocusProxy(m_grid->View());

    const CSentrova& record = host.Record();
    const int serial = static_cast<int>(record.general.serialNumber);
    // Serial number 1234 gives p00001234-exposure in the current directory.
    const QString base = QDir::current().filePath(QString::asprintf("p%08d-exposure", serial));
    QString identity = QString::fromStdString(record.general.name).trimmed();
    const QString number = QString::asprintf("Serial Number: %08d", serial);
    identity = identity.isEmpty() ? number : identity + QStringLiteral("  -  ") + number;
    m_grid->SetFiles(identity, base + QStringLiteral(".pdf"), base + QStringLiteral(".txt"));

    connect(m_grid->View(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { ChartRow(index.row() + 1); });
    connect(m_grid->View(), &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { OpenIncident(index.row() + 1, index.column() + 1); });

    // First the first row over a limit, else the first sensor row.
    int first = m_page.rows.empty() ? 0 : m_page.rows.front().row;
    if (!m_page.links.empty()) first = m_page.links.front().row;
    // Row 0 stands for no row at all, since rows count from 1.
    if (!first || !ChartRow(first)) {
        m_chart->Clear("No shift to chart");
        return;
    }
    // The row charted is the row shown.
    const QModelIndex index = m_grid->View()->model()->index(first - 1, views::kExGas - 1);
    m_grid->View()->setCurrentIndex(index);
    m_grid->View()->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool CExposurePageWidget::ChartRow(int row)
{
    const views::CExposureRow* r = m_page.RowAt(row);
    if (!r) return false;
    const exposure::CShiftExposure& shift = m_page.result.shifts[r->shift];
    const exposure::CSensorExposure& sensor = shift.sensors[r->sensor];
    // The sensor's place in the shift is not taken as its channel; the first channel with the same
    // sensor number is.
    for (std::size_t c = 0; c < m_page.log.channels.size(); ++c)
        if (m_page.log.channels[c].sensorNumber == sensor.sensorNumber) {
            m_chart->Show(m_page.log, shift, c, sensor, static_cast<int>(r->shift) + 1);
            return true;
        }
    return false;
}

bool CExposurePageWidget::OpenIncident(int row, int col)
{
    const views::CExposureLink* link = m_page.LinkAt(row, col);
    if (!link) return false;
    CSentrova& record = m_host.Record();
    const exposure::CExposureLog& log = m_page.log;
    // Time and title are copied out of the link, while record and log are held by reference.
    // ShowIncident returns after its dialog has closed, so the maker is used within this call.
    const std::time_t centre = link->centre;
    const std::string title = link->title;
    ShowIncident([&record, &log, centre, title](int minutes) { return exposure::MomentIncident(record, log, centre, minutes, title); },
                 m_host.DocumentTitle(), window());
    return true;
}

void CExposurePageWidget::ReportOptions(QWidget* parent)
{
    CExposureOptsDlg dialog(m_host.ExposureSettings(), parent);
    // The widget keeps the result it was built with; changed settings take effect when
    // MakeExposurePage builds a page again.
    if (RunReportOptions(dialog)) m_host.PostCommand(views::kPageExposure);
}

QWidget* MakeExposurePage(int, IPageHost& host, QWidget* parent)
{
    // Lives until the return, so it spans both the calculation and the building of the widget.
    CBusyCursor busy;
    return new CExposurePageWidget(views::BuildExposurePage(host.Record(), host.ExposureSettings()), host, parent);
}

} // namespace vidi::pages
