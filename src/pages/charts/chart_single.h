// The single-sensor chart page (View, Charts, 1 to 5): four header panels with the
// instrument and the sensor, and the sensor's chart with its legend, tooltips and zoom.
// It prints on one page: the panels and the chart.
#pragma once

#include "views/alarm_chart/chart_series.h"

#include <QString>
#include <QWidget>

class QPrinter;

namespace vidi::pages {

class CSensorChart;

class CChartSingle : public QWidget {
    Q_OBJECT
public:
    CChartSingle(views::CSingleChart page, QString title, QWidget* parent = nullptr);

    CSensorChart* Chart() const { return m_chart; }
    const views::CSingleChart& Page() const { return m_page; }

    // The page (panels and the chart as shown, zoom included) on one printed page.
    void Print(QPrinter& printer);
    bool PrintToPdf(const QString& path);
    // Draws the page into `target` of a painter whose units are screen pixels.
    void Render(QPainter& painter, const QRectF& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintPanels(QPainter& painter, const QRectF& page) const;
    QRectF ChartRect(const QRectF& page) const;

    views::CSingleChart m_page;
    QString m_title;
    CSensorChart* m_chart;
};

} // namespace vidi::pages
