// The period of a fleet compliance report: the last 30, 90 or 365 days, every record, or two
// chosen dates (from the start of the first to the end of the second).
#pragma once

#include "shell/report_commands.h"

#include <QDialog>

class QComboBox;
class QDateEdit;

namespace vidi::shell {

class CReportPeriodDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReportPeriodDlg(std::time_t now, QWidget* parent = nullptr);

    // The choices of the list, in order: 0..2 the last 30, 90, 365 days, 3 every record,
    // 4 the dates chosen.
    void SetChoice(int index);
    void SetDates(const QDate& from, const QDate& to);
    CReportPeriod Period() const;

private:
    void Update();

    std::time_t m_now;
    QComboBox* m_choice;
    QDateEdit* m_from;
    QDateEdit* m_to;
};

} // namespace vidi::shell
