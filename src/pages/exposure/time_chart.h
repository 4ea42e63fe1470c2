// What the exposure chart and the incident view draw with: a Qt chart over time (local
// clock times on the x axis) with line series and horizontal limit lines.
#pragma once

#include <QChart>
#include <QColor>
#include <QString>

#include <ctime>
#include <vector>

class QLineSeries;

namespace vidi::pages {

class CTimeChart {
public:
    explicit CTimeChart(QChart* chart) : m_chart(chart) {}

    // A series of (time, value) points; NaN values break nothing: they are left out.
    QLineSeries* AddSeries(const QString& name, const std::vector<std::time_t>& times, const std::vector<double>& values,
                           QColor colour, qreal width = 1.5);
    // A horizontal line at `value` over the whole time range, dashed.
    QLineSeries* AddLevel(const QString& name, double value, QColor colour);
    // A vertical line at `t` from the bottom to the top of the value range; not in the legend.
    QLineSeries* AddMoment(std::time_t t, QColor colour);
    // Puts in the axes: time from `from` to `to`, values from 0 to a little above the
    // largest value drawn (at least `minimumTop`).
    void Finish(std::time_t from, std::time_t to, const QString& valueTitle, double minimumTop = 1.0);

private:
    QChart* m_chart;
    double m_top = 0;
    std::vector<QLineSeries*> m_levels, m_moments;
    std::vector<std::time_t> m_momentTimes;
};

} // namespace vidi::pages
