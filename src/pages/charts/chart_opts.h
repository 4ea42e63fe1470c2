// The "Chart Options" dialog: the periodic log's span, the chart time range, which series
// are drawn and their colours. RunChartOptions applies the dialog to the record's chart
// settings; the chart page is then built again.
#pragma once

#include "views/alarm_chart/chart_options.h"

#include <QDialog>

class QCheckBox;
class QDateTimeEdit;
class QPushButton;

namespace vidi::pages {

class CChartOpts : public QDialog {
    Q_OBJECT
public:
    CChartOpts(const views::CChartOptionsForm& form, const CChartSettings& settings, QWidget* parent = nullptr);

    // What the controls hold now.
    views::CChartOptionsForm Form() const;
    // The colour of a colour button (1152 peak, 1153 average) as the colour notification sets it.
    void SetColour(int buttonId, const CRgb& colour);

private:
    void UsePeriodicLogTimes();
    void ChooseColour(int buttonId);
    void ShowColours();

    views::CChartOptionsForm m_form;
    const CChartSettings& m_settings;
    QDateTimeEdit* m_start;
    QDateTimeEdit* m_end;
    QCheckBox* m_peak;
    QCheckBox* m_average;
    QPushButton* m_peakColour;
    QPushButton* m_averageColour;
};

constexpr int kPeakColourButton = 1152, kAverageColourButton = 1153;

// Options, Report on a chart page: runs the dialog over `record`'s chart settings; true
// when it ended with OK and the settings changed (the page is to be built again).
bool RunChartOptions(QWidget* parent, CSentrova& record);

QDateTime ToQDateTime(const COleDateTime& value);
COleDateTime FromQDateTime(const QDateTime& value);

} // namespace vidi::pages
