/*
 * Draws a sensor's peak and average series with Qt Charts and adds its own label rows, legend,
 * tooltips, zoom and picture export. The shared state is m_window, the visible range in point
 * indexes and values, and m_plot, the plot rectangle in scene pixels. Show clamps a requested
 * window, sets both axes and calls Relayout, which measures the labels, places m_plot and lets
 * Reduce refill the lines for that width. PaintLabelRows and ToolTipAt then read the same two
 * members. A chart drawn off screen gets its size from LayoutFor, which has to come before Render.
 */
#include "pages/charts/sensor_chart.h"

#include "data/format.h"
#include "data/ole_date_time.h"
#include "views/alarm_chart/chart_reduce.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QRubberBand>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vidi::pages {

using views::CChartSeries;
using views::kAverageSeries;
using views::kPeakSeries;

namespace {

// Lengths in scene pixels. LabelRowsHeight reserves room with kTick and kRowGap, and
// PaintLabelRows uses the same two to place the rows, so the two methods must change together.
constexpr double kTick = 5;
constexpr double kTopPad = 4;
constexpr double kRightPad = 12;
constexpr double kRowGap = 2;
constexpr double kTooltipReach = 8; // pixels between the mouse and a reading

QColor ColourOf(const CRgb& c) { return QColor(c.r, c.g, c.b); }

} // namespace

// Draws the time-axis label rows and the legend under the plot (in the chart's scene).
class CLabelRows : public QGraphicsItem {
public:
    CLabelRows(CSensorChart& owner, QGraphicsItem* parent) : QGraphicsItem(parent), m_owner(owner) {}
    // Covers the whole chart, not just the strip under the plot, because PaintLabelRows also draws
    // the frame around the plot and the legend at the chart's bottom edge.
    QRectF boundingRect() const override { return m_owner.chart()->rect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override { m_owner.PaintLabelRows(*painter); }

private:
    CSensorChart& m_owner;
};

CSensorChart::CSensorChart(CChartSeries series, QWidget* parent) : QChartView(parent), m_series(std::move(series))
{
    setObjectName(QString("chart%1").arg(m_series.controlId));
    setRenderHint(QPainter::Antialiasing, false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_font = font();
    // The value axis does not exist yet, so this only sets the size in m_font; the axis is given
    // that font when it is made below.
    SetLabelPointSize(7);

    auto* c = new QChart;
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(0, 0, 0, 0));
    c->legend()->hide();
    c->setBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(false); // the frame is drawn with the label rows
    if (c->layout()) c->layout()->setContentsMargins(0, 0, 0, 0);
    setChart(c);
    setBackgroundBrush(Qt::white);

    m_axisX = new QValueAxis(c);
    // This axis only maps point indexes to positions. The times and dates under it are drawn by
    // PaintLabelRows.
    m_axisX->setLabelsVisible(false);
    m_axisX->setGridLineVisible(false);
    m_axisX->setTickCount(2);
    m_axisY = new QValueAxis(c);
    m_axisY->setLabelsFont(m_font);
    m_axisY->setGridLinePen(QPen(QColor(0xD0, 0xD0, 0xD0), 0));
    c->addAxis(m_axisX, Qt::AlignBottom);
    c->addAxis(m_axisY, Qt::AlignLeft);
    // Both lines are made even if only one is shown, so m_lines can be indexed by either series;
    // Reduce skips the hidden one. A series must be added to the chart before an axis can be
    // attached to it.
    for (int s : {kPeakSeries, kAverageSeries}) {
        auto* line = new QLineSeries(c);
        line->setName(QString::fromStdString(m_series.seriesNames[static_cast<size_t>(s)]));
        c->addSeries(line);
        line->attachAxis(m_axisX);
        line->attachAxis(m_axisY);
        line->setVisible(s >= m_series.firstSeries && s <= m_series.lastSeries);
        m_lines[s] = line;
    }
    SetLineWidth(views::SeriesLineWidth(false, 1));
    m_labelRows = new CLabelRows(*this, c);
    m_labelRows->setZValue(100);

    // The whole range: every point, values of the series shown.
    const int n = m_series.PointCount();
    m_full.x0 = 0;
    // X values are point indexes: 100 points give 0 to 99. With one point or none the range is 0
    // to 1, so that the span is never zero.
    m_full.x1 = n > 1 ? n - 1 : 1;
    // NaN stands for "no reading yet". Only the shown series count, and if they hold no reading,
    // both limits go to MakeValueAxis as NaN.
    double lo = std::numeric_limits<double>::quiet_NaN(), hi = lo;
    for (int s = m_series.firstSeries; s <= m_series.lastSeries; ++s)
        for (float v : m_series.Values(s)) {
            if (std::isnan(v)) continue;
            if (std::isnan(lo) || v < lo) lo = v;
            if (std::isnan(hi) || v > hi) hi = v;
        }
    views::CValueAxis axis = views::MakeValueAxis(lo, hi, m_series.labelFormat, m_series.smallRangeDecimals);
    // Readings at the top of the axis would be drawn on the frame: one more step above them.
    if (!std::isnan(hi) && hi >= axis.max - axis.step * 1e-6) axis.max += axis.step;
    // Kept whole so that Show can bring back exactly this axis, with its added step, instead of
    // working out a new one from the limits.
    m_fullAxis = axis;
    m_full.y0 = axis.min;
    m_full.y1 = axis.max;
    m_window = m_full;
    m_valueAxis = axis;
    ApplyValueAxis(axis);
    m_axisX->setRange(m_full.x0, m_full.x1);
}

CSensorChart::~CSensorChart() = default;

// Mouse tracking is what delivers move events without a pressed button, which the tooltips need.
// The larger label size changes the plot's margins only at the next Relayout, so call this before
// the chart is first laid out.
void CSensorChart::SetInteractive(bool on)
{
    m_interactive = on;
    setMouseTracking(on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    SetLabelPointSize(on ? 8.5 : 7);
}

// 7 points become 9 pixels (9.33 rounded), and 8.5 points become 11.
void CSensorChart::SetLabelPointSize(qreal points)
{
    // In pixels of the chart's scene: the same size on screen and scaled onto a printer.
    m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    if (m_axisY) m_axisY->setLabelsFont(m_font);
}

// The leader is held as a plain pointer and its m_plot is read in each full Relayout, so it must
// live as long as this chart is laid out. Its plotChanged signal makes this chart follow later
// moves. The margin rule changes even when `leader` is null.
void CSensorChart::SetLeader(CSensorChart* leader)
{
    m_leader = leader;
    m_series.marginRule = views::MarginRule::FollowLeader;
    if (leader) connect(leader, &CSensorChart::plotChanged, this, [this] { Relayout(); });
}

void CSensorChart::SetLineWidth(qreal width)
{
    for (int s : {kPeakSeries, kAverageSeries}) {
        QPen pen(ColourOf(s == kPeakSeries ? m_series.peakColour : m_series.averageColour));
        // In the chart's own pixels, scaled with everything else: a cosmetic pen keeps its
        // width in device pixels, and a print preview, which draws the printer's pixels
        // shrunk onto the screen, would show it many times too thick.
        pen.setWidthF(width);
        pen.setCosmetic(false);
        m_lines[s]->setPen(pen);
    }
}

// Counts the points left in the line after Reduce, which can differ from the number of readings in
// the series.
int CSensorChart::DrawnPointCount(int series) const { return static_cast<int>(m_lines[series]->count()); }

// First whole index inside the window: 2.3 gives 3. The small tolerance keeps a point that
// rounding has put just outside, so 2.0000000001 still gives 2.
int CSensorChart::FirstShown() const { return std::max(0, static_cast<int>(std::ceil(m_window.x0 - 1e-9))); }

// Counterpart of FirstShown, rounding down. For a series without points it returns -1, which is
// below FirstShown; the label code relies on that to skip its rows.
int CSensorChart::LastShown() const
{
    return std::min(m_series.PointCount() - 1, static_cast<int>(std::floor(m_window.x1 + 1e-9)));
}

// With a window of 10 to 20 and a plot starting at 50 that is 400 wide, index 15 lands at 250.
// Indexes outside the window give positions outside the plot.
double CSensorChart::XOf(double index) const
{
    const double span = m_window.x1 - m_window.x0;
    return m_plot.left + (index - m_window.x0) / (span > 0 ? span : 1) * m_plot.Width();
}

void CSensorChart::ApplyValueAxis(const views::CValueAxis& axis)
{
    m_valueAxis = axis;
    m_axisY->setRange(axis.min, axis.max);
    // Relayout limits the tick count to the same 2 to 12 when it measures the labels. If the two
    // differed, the left margin would be measured for other labels than the axis draws.
    m_axisY->setTickCount(std::clamp(axis.TickCount(), 2, 12));
    m_axisY->setLabelFormat(QString::fromStdString(axis.format));
}

// Adds up, from the plot's bottom edge: the tick, the half line by which the lowest value label
// hangs below the edge, the label rows, and the legend if there are series names. With a font
// height of 12, both rows and a legend this is 5 + 6 + 28 + 2 + 20 = 61.
double CSensorChart::LabelRowsHeight() const
{
    const QFontMetricsF fm(m_font);
    const int rows = int(m_series.timeLabels) + int(m_series.dateLabels);
    double h = kTick + fm.height() / 2 + rows * (fm.height() + kRowGap) + 2;
    if (!m_series.seriesNames[0].empty()) h += fm.height() + 8;
    return h;
}

// Resizes the chart itself and not the view, so it also works for a chart that is never shown and
// gets no resize event.
void CSensorChart::LayoutFor(const QSizeF& size)
{
    chart()->resize(size);
    Relayout();
}

void CSensorChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    Relayout();
}

// Works in a fixed order: measure the labels, compute the plot rectangle, place the axes, then
// refill the lines. It has to run after each change of size, font, window or value axis, since the
// margins depend on the width of the value labels.
void CSensorChart::Relayout()
{
    const QSizeF size = chart()->size();
    // Too small to hold a plot, as before the first real layout: m_plot and the lines stay as they
    // are.
    if (size.width() < 2 || size.height() < 2) return;
    const QFontMetricsF fm(m_font);
    double labelWidth = 0;
    const int ticks = std::clamp(m_valueAxis.TickCount(), 2, 12);
    for (int i = 0; i < ticks; ++i) {
        // The same evenly spaced values the axis puts at its ticks: an axis from 0 to 40 with 5
        // ticks is measured at 0, 10, 20, 30 and 40.
        const double v = m_valueAxis.min + (m_valueAxis.max - m_valueAxis.min) * i / (ticks - 1);
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(QString::fromStdString(views::FormatAxisValue(m_valueAxis.format, v))));
    }
    views::CPlotLayout in;
    in.width = size.width();
    in.height = size.height();
    in.top = kTopPad + fm.height() / 2; // room for the top value label, centred on the edge
    in.rightPad = kRightPad;
    in.bottomRows = LabelRowsHeight();
    in.valueLabelWidth = labelWidth + 6;
    in.tickLength = kTick;
    // The extra room is how much wider "755 Cmm" is than "30 " in the current font, so it follows
    // the label size.
    in.pressureExtra = fm.horizontalAdvance(QString::fromStdString(Format("%0.f Cmm", 755.0))) -
                       fm.horizontalAdvance(QString::fromStdString(Format("%0.f ", 30.0)));
    if (m_series.timeLabels || m_series.dateLabels)
        in.firstLabelHalf = in.lastLabelHalf = fm.horizontalAdvance(m_series.timeLabels ? "00:00:00" : "00/00/00") / 2 + 2;
    in.rule = m_series.marginRule;
    // The leader's plot as it is now; if it moves later, its signal brings this chart here again.
    in.leader = m_leader ? &m_leader->m_plot : nullptr;
    const views::CPlotRect plot = views::PlotRect(in);
    // Compared before m_plot is overwritten. Followers are told only of a real move, so a zoom
    // that leaves the margins alone does not lay them out again.
    const bool moved = !(plot == m_plot);
    m_plot = plot;
    chart()->setPlotArea(QRectF(plot.left, plot.top, plot.Width(), plot.Height()));
    // The axes take the new plot area on the chart's next layout: lay it out now, so that a
    // chart drawn at once (printing, pictures) shows axes and series in the same place.
    if (QGraphicsLayout* layout = chart()->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // Must follow the new m_plot, because the plot's width sets the number of columns.
    Reduce();
    m_labelRows->update();
    if (moved) emit plotChanged();
}

// Thins each visible line to what the plot's pixel columns can show, so a long log stays quick to
// draw. It reads m_plot and m_window, so both must be up to date.
void CSensorChart::Reduce()
{
    const int columns = std::max(1, static_cast<int>(m_plot.Width()));
    // Rounds outwards, unlike FirstShown and LastShown: a window of 2.3 to 7.6 takes points 2 to
    // 8, so the line runs on to the plot's edges instead of stopping at the last point inside.
    const int first = std::max(0, static_cast<int>(std::floor(m_window.x0)));
    const int last = static_cast<int>(std::ceil(m_window.x1));
    for (int s : {kPeakSeries, kAverageSeries}) {
        if (!m_lines[s]->isVisible()) continue;
        views::ReduceMinMax(m_series.Values(s), first, last, columns, m_reduced);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(m_reduced.size()));
        for (const views::CPlotPoint& p : m_reduced) points.append(QPointF(p.x, p.y));
        // Swaps all points in one step, which spares the chart an update for every single point.
        m_lines[s]->replace(points);
    }
}

// Slides a window back into the data and keeps its width where it can. With data from 0 to 99, a
// window of -10 to 20 becomes 0 to 30, 95 to 125 becomes 69 to 99, and -50 to 150 shrinks to 0 to
// 99. The value range is not limited here.
CChartWindow CSensorChart::Clamp(CChartWindow w) const
{
    const double span = std::min(w.x1 - w.x0, m_full.x1 - m_full.x0);
    if (w.x0 < m_full.x0) w.x0 = m_full.x0, w.x1 = w.x0 + span;
    if (w.x1 > m_full.x1) w.x1 = m_full.x1, w.x0 = w.x1 - span;
    // Keeps a minimum width, because the window's span is used as a divisor when points are
    // placed.
    w.x1 = std::max(w.x1, w.x0 + 1e-6);
    return w;
}

// Every change of the window ends here: ZoomTo, ZoomOut, ZoomOutAll and the arrow keys. It leaves
// m_zoomStack alone; that is the callers' business.
void CSensorChart::Show(const CChartWindow& window)
{
    m_window = Clamp(window);
    // An exact comparison is enough, since an untouched value range is carried along as a copy of
    // m_full's limits.
    if (m_window.y0 == m_full.y0 && m_window.y1 == m_full.y1) ApplyValueAxis(m_fullAxis);
    else ApplyValueAxis(views::ZoomedValueAxis(m_window.y0, m_window.y1, m_series.labelFormat, m_series.smallRangeDecimals));
    // The axis may have limits other than those asked for. The window takes them over, because
    // ToolTipAt computes heights from m_window and has to agree with the drawn lines.
    m_window.y0 = m_valueAxis.min;
    m_window.y1 = m_valueAxis.max;
    m_axisX->setRange(m_window.x0, m_window.x1);
    Relayout();
}

// Remembers the current window first, so that ZoomOut can return to it. Moving with the arrow keys
// goes straight to Show and adds no step of its own.
void CSensorChart::ZoomTo(const CChartWindow& window)
{
    m_zoomStack.push_back(m_window);
    Show(window);
}

void CSensorChart::ZoomOut()
{
    if (m_zoomStack.empty()) return;
    const CChartWindow w = m_zoomStack.back();
    m_zoomStack.pop_back();
    Show(w);
}

// Drops the remembered windows as well, so ZoomOut does nothing until the next zoom.
void CSensorChart::ZoomOutAll()
{
    m_zoomStack.clear();
    Show(m_full);
}

// Takes a position in scene pixels and returns an empty text when no reading of a shown series
// lies within kTooltipReach of it.
QString CSensorChart::ToolTipAt(const QPointF& pos) const
{
    if (m_series.PointCount() == 0 || pos.x() < m_plot.left - kTooltipReach || pos.x() > m_plot.right + kTooltipReach ||
        pos.y() < m_plot.top - kTooltipReach || pos.y() > m_plot.bottom + kTooltipReach)
        return {};
    const double span = m_window.x1 - m_window.x0;
    const double perPixel = span / std::max(1.0, m_plot.Width());
    // Inverse of XOf. It limits the search to indexes near the mouse: with 0 to 99 over 400
    // pixels, a reach of 8 pixels is about 2 indexes to each side, so the length of the log hardly
    // matters.
    const auto indexAt = [&](double x) { return m_window.x0 + (x - m_plot.left) * perPixel; };
    // Every reading within reach: the nearest one, by its distance on the screen.
    const int from = std::max({0, FirstShown(), static_cast<int>(std::floor(indexAt(pos.x() - kTooltipReach)))});
    const int to = std::min({m_series.PointCount() - 1, LastShown(), static_cast<int>(std::ceil(indexAt(pos.x() + kTooltipReach)))});
    int best = -1, bestIndex = -1;
    // Distances are compared as squares, here 64, which saves the square root.
    double bestDistance = kTooltipReach * kTooltipReach;
    for (int index = from; index <= to; ++index) {
        const double dx = XOf(index) - pos.x();
        for (int s = m_series.firstSeries; s <= m_series.lastSeries; ++s) {
            if (!m_series.HasValue(s, index)) continue;
            // Scene y grows downwards, so the height is taken off the plot's bottom edge.
            const double y = m_plot.bottom - (m_series.Value(s, index) - m_window.y0) / (m_window.y1 - m_window.y0) * m_plot.Height();
            const double d = dx * dx + (y - pos.y()) * (y - pos.y());
            // On equal distances the reading tested later wins, that is the higher index or the
            // later series.
            if (d <= bestDistance) best = s, bestIndex = index, bestDistance = d;
        }
    }
    if (best < 0) return {};
    std::string text = Format(best == kPeakSeries ? "Peak Value: %g" : "Average Value: %g", m_series.Value(best, bestIndex));
    if (!m_series.units.empty()) text += " " + m_series.units;
    text += "\n" + FormatTime(m_series.Time(bestIndex), "%m/%d/%Y %H:%M:%S");
    return QString::fromStdString(text);
}

// Draws, from top to bottom, the plot's frame, the time row, the date row and the legend.
// Everything is placed from m_plot and m_window, so it matches the last Relayout.
void CSensorChart::PaintLabelRows(QPainter& p)
{
    if (m_plot.Width() <= 1) return;
    p.save();
    p.setFont(m_font);
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(QRectF(m_plot.left, m_plot.top, m_plot.Width(), m_plot.Height()));
    const QFontMetricsF fm(m_font);
    const int first = FirstShown(), last = LastShown();
    const double span = m_window.x1 - m_window.x0;
    // The distance in pixels between the first and last shown points, from which the label plans
    // work out their spacing. With a single point the full plot width stands in for it.
    const double length = last > first ? (last - first) / span * m_plot.Width() : m_plot.Width();
    // The lowest value label is centred on the plot's bottom edge: the rows start below it.
    double y = m_plot.bottom + fm.height() / 2;
    // A row of labels; the end of the data gets a label of its own when the plan's last one
    // is elsewhere and there is room for it (`endText`: the last point's label).
    const auto drawRow = [&](const views::CLabelPlan& plan, const std::string& endText) {
        // Far to the left, so that a row without planned labels always has room for the end label.
        double rightEdge = -1e9;
        int lastIndex = -1;
        std::string lastText;
        // Centres the text on x and notes where it ends. The tick starts at the plot's edge in
        // either row; only the text moves down with y.
        const auto drawLabel = [&](double x, const QString& text) {
            p.drawLine(QPointF(x, m_plot.bottom), QPointF(x, m_plot.bottom + kTick));
            const double w = fm.horizontalAdvance(text);
            p.drawText(QPointF(x - w / 2, y + kTick + fm.ascent()), text);
            rightEdge = x + w / 2;
        };
        for (const views::CAxisLabel& label : plan.labels) {
            drawLabel(XOf(label.index), QString::fromStdString(label.text));
            lastIndex = label.index;
            // A label of one space gets a tick but no visible text, so it must not count as the
            // date the row ends with.
            if (label.text != " ") lastText = label.text;
        }
        // (A date the row already ends with is not repeated.)
        if (!endText.empty() && endText != lastText && lastIndex != last && last > first) {
            const QString text = QString::fromStdString(endText);
            // The end label needs at least the width of a space between itself and the label
            // before it; otherwise it is left out.
            if (XOf(last) - fm.horizontalAdvance(text) / 2 > rightEdge + fm.horizontalAdvance(" ")) drawLabel(XOf(last), text);
        }
        // Moves to the next row, so the order of the drawRow calls is the order of the rows on the
        // page.
        y += fm.height() + kRowGap;
    };
    const auto endOfData = [&](const char* format) {
        return last >= 0 && last < m_series.PointCount() ? FormatTime(m_series.Time(last), format) : std::string();
    };
    // Stays 0 when there is no time row; otherwise the date row is planned with the step the time
    // row used.
    int timeStep = 0;
    if (m_series.timeLabels && last >= first) {
        const views::CLabelPlan plan = views::PlanTimeLabels(first, last, length, fm.horizontalAdvance("00:00:00"),
                                                             [this](int i) { return m_series.Annotation(kPeakSeries, i); });
        timeStep = plan.step;
        drawRow(plan, endOfData("%H:%M:%S"));
    }
    if (m_series.dateLabels && last >= first) {
        views::CDateRowInput in;
        in.first = first;
        in.last = last;
        in.axisLength = length;
        in.fontHeight = static_cast<int>(fm.height());
        in.ownStep = timeStep;
        in.textWidth = fm.horizontalAdvance("00/00/00 ");
        // The dates come with the average series; a chart that has only the other (pressure)
        // dates its points all the same.
        const views::CLabelPlan plan = views::PlanDateLabels(in, [this](int i) {
            std::string date = m_series.Annotation(kAverageSeries, i);
            if (date.empty() && m_series.HasValue(kPeakSeries, i)) date = FormatTime(m_series.Time(i), "%m/%d/%y");
            return date;
        });
        drawRow(plan, endOfData("%m/%d/%y"));
    }
    // The legend: a line in each shown series' colour and its name.
    if (!m_series.seriesNames[0].empty()) {
        std::vector<int> shown;
        for (int s = m_series.firstSeries; s <= m_series.lastSeries; ++s) shown.push_back(s);
        // Each entry takes 30 pixels for the line and its gap, the name, and 20 pixels after it.
        // Names 40 and 60 wide give 90 + 110 = 200, so around a plot centre of 300 the legend
        // starts at 200.
        double total = 0;
        for (int s : shown) total += 30 + fm.horizontalAdvance(QString::fromStdString(m_series.seriesNames[static_cast<size_t>(s)])) + 20;
        double x = (m_plot.left + m_plot.right) / 2 - total / 2;
        // Measured from the chart's bottom edge and not from y, so the legend stays in place
        // whichever label rows are shown.
        const double ly = chart()->size().height() - fm.height() / 2 - 6;
        for (int s : shown) {
            // Taken from the line itself, so the legend has the same colour and width as the
            // curve.
            QPen pen = m_lines[s]->pen();
            p.setPen(pen);
            p.drawLine(QPointF(x, ly), QPointF(x + 24, ly));
            p.setPen(Qt::black);
            const QString name = QString::fromStdString(m_series.seriesNames[static_cast<size_t>(s)]);
            p.drawText(QPointF(x + 30, ly - fm.height() / 2 + fm.ascent()), name);
            x += 30 + fm.horizontalAdvance(name) + 20;
        }
    }
    p.restore();
}

// Scales the chart as last laid out into `target`. Without a matching LayoutFor the picture is
// stretched, because the aspect ratio is not kept.
void CSensorChart::Render(QPainter& painter, const QRectF& target)
{
    const QSizeF size = chart()->size();
    if (size.isEmpty()) return;
    // Pending layout work (axes following a new range) is done before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QGraphicsLayout* layout = chart()->layout()) layout->activate();
    scene()->render(&painter, target, QRectF(QPointF(0, 0), size), Qt::IgnoreAspectRatio);
}

// Writes a PDF when the suffix is "pdf" in any case, and PNG data for any other suffix. Both use
// the chart's current size and window, with a title band above if there is a title.
bool CSensorChart::SaveImage(const QString& path)
{
    const QSizeF size = chart()->size();
    // The title line above the chart: which instrument, which sensor, which units.
    const QString title = QString::fromStdString(m_series.imageTitle);
    QFont titleFont = m_font;
    titleFont.setPixelSize(m_font.pixelSize() * 3 / 2);
    titleFont.setBold(true);
    const double band = title.isEmpty() ? 0 : QFontMetricsF(titleFont).height() * 1.8;
    const QSizeF whole(size.width(), size.height() + band);
    const auto draw = [&](QPainter& painter, double scale) {
        painter.save();
        painter.scale(scale, scale);
        if (band > 0) {
            painter.setFont(titleFont);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, whole.width(), band), Qt::AlignCenter, title);
        }
        painter.restore();
        // The scale goes into the target rectangle, after restore has removed it from the painter.
        // Calling Render with the scaled painter would apply it twice.
        Render(painter, QRectF(0, band * scale, size.width() * scale, size.height() * scale));
    };
    if (QFileInfo(path).suffix().compare("pdf", Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        // Turns pixels at 96 per inch into points at 72 per inch: a chart 400 pixels wide makes a
        // page of 300 points, which is 1250 dots at 300 dpi and a scale of 3.125.
        pdf.setPageSize(QPageSize(QSizeF(whole.width() * 0.75, whole.height() * 0.75), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf)) return false;
        draw(painter, pdf.width() / whole.width());
        // The document is completed by end, so the file's size is looked at only after it.
        return painter.end() && QFileInfo(path).size() > 0;
    }
    // Twice the chart's size in both directions, to match the scale of 2 passed to draw below.
    QImage image((whole * 2).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, 2);
    painter.end();
    return image.save(path, "PNG");
}

void CSensorChart::mousePressEvent(QMouseEvent* event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) return QChartView::mousePressEvent(event);
    m_bandOrigin = event->position().toPoint();
    // Made at the first drag and then reused. Whether it is visible tells the move and release
    // handlers that a drag is under way.
    if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_band->setGeometry(QRect(m_bandOrigin, QSize()));
    m_band->show();
}

void CSensorChart::mouseMoveEvent(QMouseEvent* event)
{
    if (m_band && m_band->isVisible()) {
        m_band->setGeometry(QRect(m_bandOrigin, event->position().toPoint()).normalized());
        return;
    }
    if (m_interactive) {
        // ToolTipAt works in scene coordinates, while the event gives a position in the viewport.
        const QString tip = ToolTipAt(mapToScene(event->position().toPoint()));
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    }
    QChartView::mouseMoveEvent(event);
}

void CSensorChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_band || !m_band->isVisible() || event->button() != Qt::LeftButton) return QChartView::mouseReleaseEvent(event);
    m_band->hide();
    const QRectF r = QRectF(mapToScene(m_bandOrigin), mapToScene(event->position().toPoint())).normalized();
    // A drag under 4 pixels in either direction counts as a click and does not zoom.
    if (r.width() < 4 || r.height() < 4) return;
    const QPointF a = chart()->mapToValue(r.topLeft()), b = chart()->mapToValue(r.bottomRight());
    // The top of the rectangle has the larger value, since scene y runs downwards, so the corners
    // are sorted into lower and upper limits again.
    ZoomTo({std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.y(), b.y())});
}

void CSensorChart::keyPressEvent(QKeyEvent* event)
{
    if (!m_interactive) return QChartView::keyPressEvent(event);
    CChartWindow w = m_window;
    const double dx = w.x1 - w.x0, dy = w.y1 - w.y0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Keeps the middle half of the time range: 0 to 80 becomes 20 to 60. The value range is
        // passed on unchanged, which lets Show keep the full axis.
        ZoomTo({w.x0 + dx / 4, w.x1 - dx / 4, w.y0, w.y1});
        return;
    case Qt::Key_Minus:
        // Doubles the range around its middle, so 20 to 60 becomes 0 to 80; Clamp cuts off what
        // lies beyond the data. This is a new zoom step, not a step back, so ZoomOut undoes it.
        ZoomTo({w.x0 - dx / 2, w.x1 + dx / 2, w.y0, w.y1});
        return;
    case Qt::Key_Left: w.x0 -= dx / 10, w.x1 -= dx / 10; break;
    case Qt::Key_Right: w.x0 += dx / 10, w.x1 += dx / 10; break;
    case Qt::Key_Up: w.y0 += dy / 10, w.y1 += dy / 10; break;
    case Qt::Key_Down: w.y0 -= dy / 10, w.y1 -= dy / 10; break;
    case Qt::Key_Home: ZoomOutAll(); return;
    default: return QChartView::keyPressEvent(event);
    }
    // Only the arrow keys get here. They move by a tenth of the range, and at the ends of the data
    // Clamp stops the window without narrowing it.
    Show(w);
}

void CSensorChart::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    if (m_interactive) {
        menu.addAction("Zoom Out", this, &CSensorChart::ZoomOut)->setEnabled(!m_zoomStack.empty());
        menu.addAction("Zoom Out All", this, &CSensorChart::ZoomOutAll)->setEnabled(!m_zoomStack.empty());
        menu.addSeparator();
    }
    menu.addAction("Save Image...", this, [this] {
        const QString name = m_series.imageName.empty() ? QString("chart.png") : QString::fromStdString(m_series.imageName);
        const QString path = QFileDialog::getSaveFileName(this, "Save Image", name, "PNG Image (*.png);;PDF Document (*.pdf)");
        // An empty path means the dialog was cancelled, which is not reported as an error.
        if (!path.isEmpty() && !SaveImage(path))
            QMessageBox::warning(this, "Save Image", QString("File %1 could not be opened!").arg(path));
    });
    // Runs until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

} // namespace vidi::pages
