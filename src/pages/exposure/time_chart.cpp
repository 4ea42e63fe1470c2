/*
 * Collects curves, levels and moments for one chart and completes them in Finish. AddSeries and
 * AddLevel raise m_top as they go, while levels and moments stay without points, because the time
 * range and the top of the value axis are known at the end. Finish therefore has to come after
 * everything else is added.
 */
#include "pages/exposure/time_chart.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vidi::pages {

namespace {
// QDateTimeAxis works in milliseconds since the epoch.
qreal Ms(std::time_t t) { return static_cast<qreal>(t) * 1000.0; }
} // namespace

QLineSeries* CTimeChart::AddSeries(const QString& name, const std::vector<std::time_t>& times,
                                   const std::vector<double>& values, QColor colour, qreal width)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(times.size()));
    for (size_t i = 0; i < times.size() && i < values.size(); ++i) {
        // A NaN is left out, so the line joins the readings on either side of it.
        if (std::isnan(values[i])) continue;
        points.append(QPointF(Ms(times[i]), values[i]));
        m_top = std::max(m_top, values[i]);
    }
    series->replace(points);
    QPen pen(colour);
    pen.setWidthF(width);
    series->setPen(pen);
    m_chart->addSeries(series);
    return series;
}

QLineSeries* CTimeChart::AddLevel(const QString& name, double value, QColor colour)
{
    auto* series = new QLineSeries;
    series->setName(name);
    // Keeps the value with the series until Finish draws it across the time range.
    series->setProperty("level", value);
    QPen pen(colour);
    pen.setWidthF(1.2);
    pen.setStyle(Qt::DashLine);
    series->setPen(pen);
    m_chart->addSeries(series);
    m_levels.push_back(series);
    m_top = std::max(m_top, value);
    return series;
}

QLineSeries* CTimeChart::AddMoment(std::time_t t, QColor colour)
{
    auto* series = new QLineSeries;
    QPen pen(colour);
    pen.setWidthF(1.0);
    pen.setStyle(Qt::DotLine);
    series->setPen(pen);
    m_chart->addSeries(series);
    m_moments.push_back(series);
    m_momentTimes.push_back(t);
    return series;
}

void CTimeChart::Finish(std::time_t from, std::time_t to, const QString& valueTitle, double minimumTop)
{
    // An empty or reversed range becomes one minute, so the axis has a width.
    if (to <= from) to = from + 60;
    auto* y = new QValueAxis;
    y->setRange(0, std::max(minimumTop, m_top) * 1.1);
    y->setTitleText(valueTitle);
    y->applyNiceNumbers();
    // Read after applyNiceNumbers, which may raise the top: a range set as 0 to 11 for a largest
    // value of 10 can end higher, and the moments must reach the full height.
    const double top = y->max();
    for (QLineSeries* level : m_levels) {
        const double v = level->property("level").toDouble();
        level->replace(QList<QPointF>{QPointF(Ms(from), v), QPointF(Ms(to), v)});
    }
    for (size_t i = 0; i < m_moments.size(); ++i) {
        m_moments[i]->replace(QList<QPointF>{QPointF(Ms(m_momentTimes[i]), 0), QPointF(Ms(m_momentTimes[i]), top)});
        for (QLegendMarker* marker : m_chart->legend()->markers(m_moments[i])) marker->setVisible(false);
    }
    auto* x = new QDateTimeAxis;
    // Up to and including two days the labels show the time alone.
    x->setFormat(to - from > 2 * 86400 ? "MM/dd hh:mm" : "hh:mm");
    x->setRange(QDateTime::fromSecsSinceEpoch(from), QDateTime::fromSecsSinceEpoch(to));
    x->setTickCount(7);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    // Both axes have to belong to the chart before a series can be attached to them.
    for (QAbstractSeries* series : m_chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

} // namespace vidi::pages
