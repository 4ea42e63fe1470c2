// The chart control of the chart pages: one chart (sensor, temperature or pressure) drawn
// with Qt Charts from its series. The series is drawn from a per-pixel-column min/max
// reduction of the points shown, recomputed when the chart is resized or zoomed; the time
// axis label rows, tooltips and the value axis use the true readings.
#pragma once

#include "views/alarm_chart/chart_axis.h"
#include "views/alarm_chart/chart_reduce.h"
#include "views/alarm_chart/chart_series.h"

#include <QChartView>
#include <QPointer>

#include <vector>

class QLineSeries;
class QValueAxis;
class QRubberBand;

namespace vidi::pages {

// The part of a chart that is shown: point indices x0..x1, values y0..y1.
struct CChartWindow {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    bool operator==(const CChartWindow&) const = default;
};

class CSensorChart : public QChartView {
    Q_OBJECT
public:
    explicit CSensorChart(views::CChartSeries series, QWidget* parent = nullptr);
    ~CSensorChart() override;

    const views::CChartSeries& Series() const { return m_series; }
    // Zoom by rectangle, keyboard zoom and pan, tooltips and the zoom items of the context
    // menu (the single-sensor page). Off: the chart shows the whole range.
    void SetInteractive(bool on);
    // Takes the left and right plot edges of `leader`, so that both plots line up.
    void SetLeader(CSensorChart* leader);
    // Point size of the axis and label texts.
    void SetLabelPointSize(qreal points);

    // Lays the chart out for `size` (in the view's pixels) at once: plot rectangle, axes,
    // reduced series. A hidden chart (printing, images) is laid out this way.
    void LayoutFor(const QSizeF& size);
    views::CPlotRect Plot() const { return m_plot; }

    CChartWindow FullWindow() const { return m_full; }
    CChartWindow Window() const { return m_window; }
    // Shows `window`; the window shown before is kept for Zoom Out.
    void ZoomTo(const CChartWindow& window);
    void ZoomOut();    // one step back
    void ZoomOutAll(); // the whole range
    int ZoomDepth() const { return static_cast<int>(m_zoomStack.size()); }
    // Points handed to the line series of `series` (after the reduction).
    int DrawnPointCount(int series) const;
    // The tooltip for a view position: "Peak Value: %g" / "Average Value: %g" of the
    // reading nearest to it within a few pixels, with its units and time; or empty.
    QString ToolTipAt(const QPointF& pos) const;

    // Draws the chart into `target` of `painter` (printer, print preview or image); its
    // lines scale with the chart.
    void Render(QPainter& painter, const QRectF& target);
    // "Save Image...": PNG or PDF by the file's suffix, with the chart's title line above
    // it; false when it cannot be written.
    bool SaveImage(const QString& path);

signals:
    void plotChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class CLabelRows;
    void Show(const CChartWindow& window);
    void Relayout();
    void Reduce();
    void ApplyValueAxis(const views::CValueAxis& axis);
    void SetLineWidth(qreal width);
    void PaintLabelRows(QPainter& painter);
    double LabelRowsHeight() const;
    CChartWindow Clamp(CChartWindow w) const;
    int FirstShown() const;
    int LastShown() const;
    double XOf(double index) const;

    views::CChartSeries m_series;
    QLineSeries* m_lines[2] = {nullptr, nullptr};
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    class CLabelRows* m_labelRows = nullptr;
    QFont m_font;
    views::CPlotRect m_plot;
    CChartWindow m_full, m_window;
    views::CValueAxis m_valueAxis;
    views::CValueAxis m_fullAxis; // the axis of the first view, which Zoom Out All returns to
    std::vector<CChartWindow> m_zoomStack;
    QPointer<CSensorChart> m_leader;
    bool m_interactive = false;
    QRubberBand* m_band = nullptr;
    QPoint m_bandOrigin;
    std::vector<views::CPlotPoint> m_reduced;
};

} // namespace vidi::pages
