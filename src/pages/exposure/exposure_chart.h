// The chart of the Exposure page: for one shift and sensor, the running 15-minute average
// and the dose so far (as an 8-hour TWA), with the STEL and TWA limits and the ceiling as
// dashed lines.
#pragma once

#include "exposure/exposure.h"

#include <QChartView>

namespace vidi::pages {

class CExposureChart : public QChartView {
    Q_OBJECT
public:
    explicit CExposureChart(QWidget* parent = nullptr);
    // Draws `sensor` of `shift`; `channel` is the sensor's channel of `log`.
    void Show(const exposure::CExposureLog& log, const exposure::CShiftExposure& shift, std::size_t channel,
              const exposure::CSensorExposure& sensor, int shiftNumber);
    void Clear(const QString& why);
    // Series drawn (for tests): names in order.
    QStringList SeriesNames() const;
};

} // namespace vidi::pages
