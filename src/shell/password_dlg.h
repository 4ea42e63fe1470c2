// The Password dialog: "Enter Password:" and a masked edit.
#pragma once

#include <QDialog>

class QLineEdit;

namespace vidi::shell {

class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* parent = nullptr);
    QString Text() const;
    QLineEdit* Edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

} // namespace vidi::shell
