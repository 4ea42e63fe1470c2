/*
 * Builds a small modal form with a masked line edit and OK and Cancel buttons, and hands back what
 * was typed. The constructor lays everything out and connects the buttons to QDialog's accept and
 * reject. The owner runs the dialog, checks its result, and then reads Text().
 */
#include "shell/password_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace vidi::shell {

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("passwordDlg");
    setWindowTitle("Password");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(":/icons/key_32.png"));
    picture->setAlignment(Qt::AlignTop);
    auto* label = new QLabel("Enter Password:", this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("passwordEdit");
    // Masks the display only; text() still returns the characters as typed.
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMinimumWidth(240);
    label->setBuddy(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(label, 0, 1);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Does not look at how the dialog ended: after Cancel it still returns what was typed, so the
// caller must check the result first.
QString CPasswordDlg::Text() const { return m_edit->text(); }

} // namespace vidi::shell
