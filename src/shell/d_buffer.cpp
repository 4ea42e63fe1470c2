/*
 * Lays out a wrapped note with the reply's byte count above a hex view of the bytes, and an OK
 * button that closes the dialog.
 */
#include "shell/d_buffer.h"

#include "shell/hex_edit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vidi::shell {

CDBuffer::CDBuffer(const uint8_t* data, size_t length, QWidget* parent) : QDialog(parent)
{
    setObjectName("bufferDlg");
    setWindowTitle("Buffer");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QString("The instrument replied in a form this program does not know (%1 bytes).").arg(length), this);
    note->setWordWrap(true);
    m_hex = new CHexEdit(this);
    m_hex->SetData(data, length);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(note);
    layout->addWidget(m_hex, 1);
    layout->addWidget(buttons);
    // The width follows the hex view's preferred width plus 24 pixels, so this must come after the
    // view has been created and given its data.
    resize(m_hex->sizeHint().width() + 24, 300);
    m_hex->setFocus();
}

} // namespace vidi::shell
