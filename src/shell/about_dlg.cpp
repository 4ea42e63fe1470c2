/*
 * Builds the About box in one go in the constructor: labels, two link controls and an OK button in
 * a two-column grid. The child widgets get the dialog as parent, so Qt deletes them with it. The
 * two link controls are also kept in members, which the header's accessors return.
 */
#include "shell/about_dlg.h"

#include "shell/hvidi_ctrl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vidi::shell {

// __DATE__ pads a one-digit day with a second space, "Jan  5 2024"; simplified() turns that into
// "Jan 5 2024". The date changes when this source is compiled again.
QString BuildDate() { return QString::asprintf("%s", __DATE__).simplified(); }

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutDlg");
    setWindowTitle("About Sentrova Vidi");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(":/icons/app_32.png"));
    icon->setAlignment(Qt::AlignTop);
    grid->addWidget(icon, 0, 0, 6, 1);

    auto* title = new QLabel("Sentrova Vidi - Version 4.50", this);
    title->setObjectName("aboutTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* company = new QLabel("Ardentec", this);
    company->setObjectName("aboutCompany");
    auto* version = new QLabel(BuildDate(), this);
    version->setObjectName("aboutBuildDate");
    auto* line1 = new QLabel("Read-out and configuration of portable multi-gas detectors.", this);
    auto* line2 = new QLabel("Copyright \u00A9 Ardentec. All rights reserved.", this);
    m_web = new CHVidiCtrl(this);
    m_web->setObjectName("webLink");
    m_web->SetVidi(kWebAddress, kWebAddress, true);
    m_mail = new CHVidiCtrl(this);
    m_mail->setObjectName("mailLink");
    m_mail->SetVidi(kSupportMail, kSupportMail, true);

    int row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{title, company, version, line1, line2})
        grid->addWidget(w, row++, 1);
    grid->addWidget(m_web, row++, 1, Qt::AlignLeft);
    grid->addWidget(m_mail, row++, 1, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Five labels and two links have taken rows 0 to 6, so row is 7 here; the buttons span both
    // columns.
    grid->addWidget(buttons, row, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vidi::shell
