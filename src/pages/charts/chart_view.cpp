/*
 * Builds the chart grid of a record and sets one live chart into each chart cell range of the grid
 * view. m_cells and m_feeds run in parallel: entry i of the first gives the place, entry i of the
 * second the data, and the loops stop at the shorter list. The pressure chart takes the
 * temperature chart as its leader, on screen and in print, which works only when the temperature
 * chart comes earlier. Print builds new charts from the same feeds.
 */
#include "pages/charts/chart_view.h"

#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "pages/charts/chart_pdf.h"
#include "pages/charts/sensor_chart.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

namespace vidi::pages {

namespace {

// The size in screen pixels (96 per inch) of `rect` drawn through `painter`.
QSizeF ScreenSize(const QPainter& painter, const QRectF& rect)
{
    // A 600 dpi printer with an unscaled painter gives k = 0.16, so a rectangle 3000 dots wide
    // counts as 480 screen pixels. The horizontal scale is used for the height too.
    const double dpi = painter.device() ? painter.device()->logicalDpiX() : 96;
    const double k = painter.transform().m11() * 96.0 / (dpi > 0 ? dpi : 96);
    return rect.size() * k;
}

} // namespace

CChartView::CChartView(CSentrova& record, QString title, QWidget* parent)
    : QWidget(parent), m_grid(views::BuildChartPage(record)), m_title(std::move(title)), m_cells(views::ChartCells(record)),
      m_feeds(views::BuildChartFeeds(record)), m_view(new grid::CGridView(this))
{
    setObjectName("page");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // The grid must be in the view before the loop asks it for cell indexes.
    m_view->SetGrid(m_grid);
    CSensorChart* temperature = nullptr;
    for (size_t i = 0; i < m_cells.size() && i < m_feeds.size(); ++i) {
        auto* chart = new CSensorChart(m_feeds[i]);
        if (m_cells[i].controlId == views::kTemperatureChart) temperature = chart;
        if (m_cells[i].controlId == views::kPressureChart && temperature) chart->SetLeader(temperature);
        // The view takes ownership of the chart here; m_charts only keeps plain pointers to it.
        m_view->setIndexWidget(m_view->CellIndex(m_cells[i].range.top, m_cells[i].range.left), chart);
        m_charts.push_back(chart);
    }
}

CChartView::~CChartView() = default;

// Returns null when the page has no chart with this id, so callers have to test the result.
CSensorChart* CChartView::Chart(int controlId) const
{
    for (CSensorChart* c : m_charts)
        if (c->Series().controlId == controlId) return c;
    return nullptr;
}

void CChartView::Print(QPrinter& printer)
{
    grid::CPrintJob job;
    job.title = m_title;
    // Each chart is laid out afresh for its printed cells (the one on screen keeps its size).
    std::vector<std::unique_ptr<CSensorChart>> printed;
    // Kept outside the callback because the temperature and pressure ranges arrive in separate
    // calls.
    CSensorChart* temperature = nullptr;
    job.ranges = [&](QPainter& painter, const grid::CRange& range, const QRectF& rect) {
        for (size_t i = 0; i < m_cells.size() && i < m_feeds.size(); ++i) {
            if (!(m_cells[i].range == range)) continue;
            auto chart = std::make_unique<CSensorChart>(m_feeds[i]);
            if (m_feeds[i].controlId == views::kPressureChart && temperature) chart->SetLeader(temperature);
            chart->LayoutFor(ScreenSize(painter, rect));
            chart->Render(painter, rect);
            if (m_feeds[i].controlId == views::kTemperatureChart) temperature = chart.get();
            // Moving the pointer leaves the chart at its address, so `temperature` stays valid;
            // the list keeps the leader alive until printing ends, since a follower reads its
            // plot.
            printed.push_back(std::move(chart));
        }
    };
    grid::CGridPrinter(m_grid, job).Print(printer);
}

bool CChartView::PrintToPdf(const QString& path)
{
    return PrintChartToPdf(path, m_title, [this](QPrinter& printer) { Print(printer); });
}

void CChartView::ExportFile(QWidget* parent) { grid::ExportGridFile(parent, m_grid, m_title + ".txt"); }

} // namespace vidi::pages
