/*
 * Lets the user edit a copy of a chart's options and hands the result back only when the dialog is
 * accepted. The times and check marks live in the controls, while the colours live in m_form,
 * since the buttons merely show them as icons. Form joins the two into one set of options.
 * RunChartOptions drives the sequence: open a form from the record, run the dialog, apply its form
 * to the chart settings.
 */
#include "pages/charts/chart_opts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidi::pages {

namespace {

// Twelve-hour clock without seconds: 14:07 on 5 March 2024 shows as " 3-5-2024  2:07 PM".
constexpr const char* kDisplayFormat = " M-d-yyyy  h:mm AP";

QIcon Swatch(const CRgb& c)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(QColor(c.r, c.g, c.b));
    return QIcon(pixmap);
}

QDateTimeEdit* MakeDateTime(QWidget* parent, const char* name)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(kDisplayFormat);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

// A value without usable date parts gives an invalid QDateTime, which callers can test with
// isValid and which QDateTimeEdit::setDateTime ignores.
QDateTime ToQDateTime(const COleDateTime& value)
{
    CDateParts p;
    if (!value.GetParts(p)) return {};
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// The reverse of ToQDateTime, with an invalid value staying invalid. Whole seconds are kept;
// milliseconds are dropped.
COleDateTime FromQDateTime(const QDateTime& value)
{
    if (!value.isValid()) return COleDateTime(0.0, COleDateTime::invalid);
    const QDate d = value.date();
    const QTime t = value.time();
    return COleDateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Copies `form` but keeps only a reference to `settings`, which UsePeriodicLogTimes reads later,
// so the settings must outlive the dialog.
CChartOpts::CChartOpts(const views::CChartOptionsForm& form, const CChartSettings& settings, QWidget* parent)
    : QDialog(parent), m_form(form), m_settings(settings)
{
    setObjectName("chartOptions");
    setWindowTitle("Chart Options");
    auto* layout = new QVBoxLayout(this);

    auto* log = new QGroupBox("Periodic Log Data", this);
    auto* logGrid = new QGridLayout(log);
    auto* from = new QLabel(QString::fromStdString(form.from), log);
    from->setObjectName("pdlStart");
    auto* to = new QLabel(QString::fromStdString(form.to), log);
    to->setObjectName("pdlEnd");
    logGrid->addWidget(new QLabel("From: ", log), 0, 0);
    logGrid->addWidget(from, 0, 1);
    logGrid->addWidget(new QLabel("To:", log), 1, 0);
    logGrid->addWidget(to, 1, 1);
    layout->addWidget(log);

    auto* range = new QGroupBox("Adjust Time Range", this);
    auto* rangeGrid = new QGridLayout(range);
    m_start = MakeDateTime(range, "start");
    m_end = MakeDateTime(range, "end");
    // The limits are set before the times, so a start or end outside them is moved to the nearest
    // limit. Unless both limits are valid, the controls keep Qt's own wide range.
    for (QDateTimeEdit* edit : {m_start, m_end}) {
        const QDateTime lo = ToQDateTime(form.minimum), hi = ToQDateTime(form.maximum);
        if (lo.isValid() && hi.isValid()) edit->setDateTimeRange(lo, hi);
    }
    m_start->setDateTime(ToQDateTime(form.start));
    m_end->setDateTime(ToQDateTime(form.end));
    auto* useLog = new QPushButton("Use Periodic Log Times", range);
    useLog->setObjectName("usePeriodicLogTimes");
    connect(useLog, &QPushButton::clicked, this, &CChartOpts::UsePeriodicLogTimes);
    rangeGrid->addWidget(new QLabel("Start:", range), 0, 0);
    rangeGrid->addWidget(m_start, 0, 1);
    rangeGrid->addWidget(new QLabel("End:", range), 1, 0);
    rangeGrid->addWidget(m_end, 1, 1);
    rangeGrid->addWidget(useLog, 2, 1);
    layout->addWidget(range);

    auto* adjust = new QGroupBox("Adjust Chart", this);
    auto* adjustGrid = new QGridLayout(adjust);
    m_peak = new QCheckBox("Display Peak Values", adjust);
    m_peak->setObjectName("displayPeak");
    m_peak->setChecked(form.showPeak);
    m_average = new QCheckBox("Display Average Values", adjust);
    m_average->setObjectName("displayAverage");
    m_average->setChecked(form.showAverage);
    m_peakColour = new QPushButton(adjust);
    m_peakColour->setObjectName("peakColour");
    m_peakColour->setToolTip("Peak colour");
    m_averageColour = new QPushButton(adjust);
    m_averageColour->setObjectName("averageColour");
    m_averageColour->setToolTip("Average colour");
    connect(m_peakColour, &QPushButton::clicked, this, [this] { ChooseColour(kPeakColourButton); });
    connect(m_averageColour, &QPushButton::clicked, this, [this] { ChooseColour(kAverageColourButton); });
    adjustGrid->addWidget(m_peak, 0, 0);
    adjustGrid->addWidget(m_peakColour, 0, 1);
    adjustGrid->addWidget(m_average, 1, 0);
    adjustGrid->addWidget(m_averageColour, 1, 1);
    layout->addWidget(adjust);
    // Needs both colour buttons to exist, since it sets the icon of each.
    ShowColours();

    auto* buttons = new QDialogButtonBox(this);
    // The accept role makes this button emit `accepted`, which closes the dialog with the result
    // RunChartOptions tests for.
    buttons->addButton("Apply", QDialogButtonBox::AcceptRole)->setObjectName("apply");
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CChartOpts::ShowColours()
{
    m_peakColour->setIcon(Swatch(m_form.peakColour));
    m_averageColour->setIcon(Swatch(m_form.averageColour));
}

// An id that belongs to neither button changes no colour; the icons are merely drawn again.
void CChartOpts::SetColour(int buttonId, const CRgb& colour)
{
    if (buttonId == kPeakColourButton) m_form.peakColour = colour;
    else if (buttonId == kAverageColourButton) m_form.averageColour = colour;
    ShowColours();
}

void CChartOpts::ChooseColour(int buttonId)
{
    const CRgb& now = buttonId == kPeakColourButton ? m_form.peakColour : m_form.averageColour;
    const QColor chosen = QColorDialog::getColor(QColor(now.r, now.g, now.b), this, "Colour");
    // Cancelling the colour dialog returns an invalid colour, and the present one is kept.
    if (!chosen.isValid()) return;
    SetColour(buttonId, {static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                         static_cast<uint8_t>(chosen.blue())});
}

// Changes only the two time controls. The record is untouched until Apply, and the limits set in
// the constructor still hold, so a log time outside them is cut to the limit.
void CChartOpts::UsePeriodicLogTimes()
{
    COleDateTime start, end;
    views::PeriodicLogTimes(m_settings, start, end);
    m_start->setDateTime(ToQDateTime(start));
    m_end->setDateTime(ToQDateTime(end));
}

views::CChartOptionsForm CChartOpts::Form() const
{
    // Starting from m_form carries over the colours and the fields that have no editable control,
    // such as the limits and the log's span.
    views::CChartOptionsForm form = m_form;
    form.start = FromQDateTime(m_start->dateTime());
    form.end = FromQDateTime(m_end->dateTime());
    form.showPeak = m_peak->isChecked();
    form.showAverage = m_average->isChecked();
    return form;
}

bool RunChartOptions(QWidget* parent, CSentrova& record)
{
    const views::CChartOptionsForm form = views::OpenChartOptions(record);
    CChartOpts dialog(form, record.chart, parent);
    // Cancel returns before anything is applied, so the record keeps its settings. Apply returns
    // true even if no control was altered, and the caller then builds the page again as well.
    if (dialog.exec() != QDialog::Accepted) return false;
    views::ApplyChartOptions(record.chart, dialog.Form());
    return true;
}

} // namespace vidi::pages
