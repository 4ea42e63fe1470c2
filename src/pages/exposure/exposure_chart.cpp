/*
 * Swaps a freshly built chart into the view each time something is shown or cleared, so no series,
 * axis or title is carried over from the last one. Show fills the new chart through CTimeChart:
 * first the running curves, then the limit levels, then Finish, which gives the lines their ends
 * and the chart its axes. Clear leaves a chart with just a title.
 */
#include "pages/exposure/exposure_chart.h"

#include "pages/exposure/time_chart.h"

#include <QAbstractSeries>
#include <QChart>
#include <QDateTime>

namespace vidi::pages {

CExposureChart::CExposureChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName("exposureChart");
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void CExposureChart::Clear(const QString& why)
{
    auto* fresh = new QChart;
    fresh->setTitle(why);
    QChart* old = chart();
    // setChart hands the previous chart back to the caller, so it is deleted here, after the view
    // has let go of it.
    setChart(fresh);
    delete old;
}

void CExposureChart::Show(const exposure::CExposureLog& log, const exposure::CShiftExposure& shift, std::size_t channel,
                          const exposure::CSensorExposure& sensor, int shiftNumber)
{
    auto* fresh = new QChart;
    fresh->legend()->setAlignment(Qt::AlignRight);
    fresh->setMargins(QMargins(4, 4, 4, 4));
    const QString when = QDateTime::fromSecsSinceEpoch(shift.start).toString("MM/dd/yy hh:mm");
    fresh->setTitle(QString("Shift %1 (%2): %3").arg(shiftNumber).arg(when, QString::fromStdString(sensor.gas)));
    CTimeChart c(fresh);
    // An oxygen sensor gets no curves or levels, just axes over the shift's time.
    if (sensor.oxygen) {
        fresh->setTitle(fresh->title() + " - oxygen has no TWA or STEL");
    } else {
        const exposure::CRunningExposure running = exposure::RunningExposure(log, shift, channel);
        c.AddSeries("15-min average", running.times, running.stel, QColor(192, 57, 43), 1.6);
        c.AddSeries("Dose so far (8-h TWA)", running.times, running.dose, QColor(47, 111, 199), 2.0);
        // The limits are optional values; one that is not set adds no line and no legend entry.
        if (sensor.stelLimit) c.AddLevel(QString("STEL limit %1").arg(*sensor.stelLimit), *sensor.stelLimit, QColor(230, 126, 34));
        if (sensor.twaLimit) c.AddLevel(QString("TWA limit %1").arg(*sensor.twaLimit), *sensor.twaLimit, QColor(39, 174, 96));
        if (sensor.ceiling) c.AddLevel(QString("Ceiling %1").arg(*sensor.ceiling), *sensor.ceiling, QColor(120, 40, 140));
    }
    c.Finish(shift.start, shift.end, QString::fromStdString(sensor.units));
    QChart* old = chart();
    setChart(fresh);
    delete old;
}

QStringList CExposureChart::SeriesNames() const
{
    QStringList names;
    for (QAbstractSeries* s : chart()->series())
        if (!s->name().isEmpty()) names << s->name();
    return names;
}

} // namespace vidi::pages
