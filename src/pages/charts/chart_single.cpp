/*
 * Shows one sensor's chart among text panels that are placed by percentages of the page, and draws
 * the same page through any painter. On screen this widget paints the panels and the chart is a
 * child widget above them. In Render the panels are painted the same way, but a second chart is
 * built and laid out for the target. Both paths take their rectangles from Percent and ChartRect,
 * so the proportions agree. PrintToPdf goes through Print, and Print through Render.
 */
#include "pages/charts/chart_single.h"

#include "pages/charts/chart_pdf.h"
#include "pages/charts/sensor_chart.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>

namespace vidi::pages {

namespace {

// The four numbers are edges in percent, not a size: on a page 800 wide, left 10 and right 60 give
// x = 80 and a width of 400.
QRectF Percent(const QRectF& page, double left, double top, double right, double bottom)
{
    return QRectF(page.left() + page.width() * left / 100, page.top() + page.height() * top / 100,
                  page.width() * (right - left) / 100, page.height() * (bottom - top) / 100);
}

} // namespace

// The chart is built from m_page.chart, not from `page`, which has been moved from by then; this
// relies on m_page being declared before m_chart.
CChartSingle::CChartSingle(views::CSingleChart page, QString title, QWidget* parent)
    : QWidget(parent), m_page(std::move(page)), m_title(std::move(title)), m_chart(new CSensorChart(m_page.chart, this))
{
    setObjectName("page");
    setAutoFillBackground(false);
    m_chart->SetInteractive(true);
    setFocusProxy(m_chart);
}

QRectF CChartSingle::ChartRect(const QRectF& page) const
{
    // The legend is drawn by the chart under its plot, in the room the page keeps below it.
    return Percent(page, m_page.chartLeft, m_page.chartTop, m_page.chartRight, 98);
}

void CChartSingle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_chart->setGeometry(ChartRect(QRectF(rect())).toAlignedRect());
}

void CChartSingle::PaintPanels(QPainter& painter, const QRectF& page) const
{
    QFont f = font();
    f.setPixelSize(12);
    painter.setFont(f);
    for (const views::CTextPanel& panel : m_page.panels) {
        const QRectF r = Percent(page, panel.left, panel.top, panel.right, panel.bottom);
        // The text runs below the panel when it needs more room than the panel gives it.
        const QRectF box(r.left(), r.top(), r.width(), std::max(r.height(), page.height() * 0.22));
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(panel.text));
    }
}

void CChartSingle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintPanels(painter, QRectF(rect()));
}

void CChartSingle::Render(QPainter& painter, const QRectF& target)
{
    painter.fillRect(target, Qt::white);
    PaintPanels(painter, target);
    const QRectF chartRect = ChartRect(target);
    CSensorChart chart(m_page.chart);
    chart.LayoutFor(chartRect.size());
    // An unzoomed window equals the new chart's own full range, so this call also serves the page
    // without zoom.
    chart.ZoomTo(m_chart->Window());
    chart.Render(painter, chartRect);
}

void CChartSingle::Print(QPrinter& printer)
{
    // Set before the painter begins, so that the first page is landscape and the paint rectangle
    // read below is the landscape one.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
    // Makes one painter unit 1/96 inch: at 1200 dpi k is 12.5, and a printable width of 12000 dots
    // becomes 960 units.
    const double k = printer.resolution() / 96.0;
    painter.scale(k, k);
    Render(painter, QRectF(0, 0, paper.width() / k, paper.height() / k));
    painter.end();
}

bool CChartSingle::PrintToPdf(const QString& path)
{
    return PrintChartToPdf(path, m_title, [this](QPrinter& printer) { Print(printer); });
}

} // namespace vidi::pages
