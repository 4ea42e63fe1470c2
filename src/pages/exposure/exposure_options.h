// "Exposure Report Options" (Options, Report on the Exposure page): the limit table (a
// shipped one or the user's own file), the TWA method, Brief & Scala and the shift gap.
// OK stores them in the document's settings; Cancel keeps nothing.
#pragma once

#include "views/exposure/exposure_page.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace vidi::pages {

class CExposureOptsDlg : public QDialog {
    Q_OBJECT
public:
    CExposureOptsDlg(views::CExposureSettings& settings, QWidget* parent);
    QComboBox* Table() const { return m_table; }
    QLineEdit* OwnTable() const { return m_path; }
    QComboBox* Method() const { return m_method; }
    QCheckBox* BriefScala() const { return m_briefScala; }
    QSpinBox* ShiftGap() const { return m_gap; }
    void accept() override;

private:
    views::CExposureSettings& m_settings;
    QComboBox* m_table;
    QLineEdit* m_path;
    QComboBox* m_method;
    QCheckBox* m_briefScala;
    QSpinBox* m_gap;
};

} // namespace vidi::pages
