// The About box: program name and version, maker, build date and two links.
#pragma once

#include <QDialog>

namespace vidi::shell {

class CHVidiCtrl;

constexpr const char* kWebAddress = "https://www.ardentec.example/sentrova";
constexpr const char* kSupportMail = "mailto:support@ardentec.example";

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    CHVidiCtrl* WebLink() const { return m_web; }
    CHVidiCtrl* MailLink() const { return m_mail; }

private:
    CHVidiCtrl* m_web;
    CHVidiCtrl* m_mail;
};

// The program's build date as "Mmm dd yyyy".
QString BuildDate();

} // namespace vidi::shell
