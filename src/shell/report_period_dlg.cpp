/*
 * Lets the user pick a time span and turns the pick into a pair of optional bounds. The combo box
 * index is the state everything depends on: Update enables the date edits from it, and Period
 * computes the bounds from it. Days are counted in local calendar dates from the time given at
 * construction, so a dialog left open past midnight still counts from its original day.
 */
#include "shell/report_period_dlg.h"

#include "data/civil_time.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace vidi::shell {

namespace {

// The position in this array is also the combo box index, so the constants below must follow on
// from its last entry, and the items must be added in the same order.
constexpr int kLastDays[] = {30, 90, 365};
constexpr int kEveryRecord = 3, kChosenDates = 4;

QDate DateOf(std::time_t t)
{
    int year = 0, month = 0, day = 0;
    CivilDate(LocalDay(t), year, month, day);
    return QDate(year, month, day);
}

// Local midnight at the start of `date`.
std::optional<std::time_t> StartOf(const QDate& date)
{
    return ParseTimeBound(date.toString(Qt::ISODate).toStdString(), false);
}

} // namespace

CReportPeriodDlg::CReportPeriodDlg(std::time_t now, QWidget* parent) : QDialog(parent), m_now(now)
{
    setWindowTitle(tr("Fleet Compliance Report"));
    m_choice = new QComboBox(this);
    m_choice->setObjectName("reportPeriod");
    for (int days : kLastDays) m_choice->addItem(tr("The last %1 days").arg(days));
    m_choice->addItem(tr("Every record"));
    m_choice->addItem(tr("From and to the dates below"));
    m_from = new QDateEdit(DateOf(now).addDays(-30), this);
    m_to = new QDateEdit(DateOf(now), this);
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    // Connected only now because adding the first item already changes the current index, and
    // Update would then touch date edits that did not exist yet.
    connect(m_choice, &QComboBox::currentIndexChanged, this, &CReportPeriodDlg::Update);

    auto* form = new QFormLayout;
    form->addRow(tr("&Period:"), m_choice);
    form->addRow(tr("&From:"), m_from);
    form->addRow(tr("&To (inclusive):"), m_to);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Sets the initial state by hand: the first entry is already selected, so no change signal
    // will come, and the date edits start disabled.
    Update();
}

void CReportPeriodDlg::SetChoice(int index) { m_choice->setCurrentIndex(index); }

void CReportPeriodDlg::SetDates(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
    // Selecting the entry enables the edits through Update, so the dates set here can still be
    // changed by the user.
    SetChoice(kChosenDates);
}

void CReportPeriodDlg::Update()
{
    const bool chosen = m_choice->currentIndex() == kChosenDates;
    m_from->setEnabled(chosen);
    m_to->setEnabled(chosen);
}

CReportPeriod CReportPeriodDlg::Period() const
{
    const int index = m_choice->currentIndex();
    if (index == kEveryRecord) return {};
    if (index == kChosenDates) {
        QDate from = m_from->date(), to = m_to->date();
        // Dates given in the wrong order are taken as the same span.
        if (to < from) std::swap(from, to);
        // The upper bound is exclusive, so it is the start of the following day. From 10 March to
        // 1 March becomes 1 March 00:00 up to 11 March 00:00, which includes all of the 10th.
        return {StartOf(from), StartOf(to.addDays(1))};
    }
    // The last N days: from the start of the day N days ago up to now.
    return {StartOf(DateOf(m_now).addDays(-kLastDays[index])), std::nullopt};
}

} // namespace vidi::shell
