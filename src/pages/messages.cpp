/*
 * Shows a QMessageBox and translates between the program's enums and Qt's in both directions.
 * MsgButtons picks the standard buttons, some of them get other words, and the button that ended
 * the box is turned into a MsgAnswer. Callers therefore never see Qt's button codes.
 */
#include "pages/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

namespace vidi {

MsgAnswer CMessageBoxes::Show(const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    // Indexed by the value of MsgIcon, so the order here must follow that enum.
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                   QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question};
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: standard = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel:
    case MsgButtons::WriteDiscardStay: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::SaveDontSaveCancel: standard = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel; break;
    case MsgButtons::OpenDiscard: standard = QMessageBox::Open | QMessageBox::Discard; break;
    }
    QMessageBox box(kIcons[static_cast<int>(icon)], QApplication::applicationDisplayName(),
                    QString::fromStdString(text), standard, QApplication::activeWindow());
    // Only the label changes; the button still reports Discard, which becomes No below.
    if (buttons == MsgButtons::SaveDontSaveCancel) box.button(QMessageBox::Discard)->setText(QObject::tr("Don't Save"));
    if (buttons == MsgButtons::WriteDiscardStay) {
        box.button(QMessageBox::Yes)->setText("&Write now");
        box.button(QMessageBox::No)->setText("&Discard");
        box.button(QMessageBox::Cancel)->setText("&Stay");
        // Enter on the box keeps the user where they are, so neither writing nor discarding
        // happens by a stray key.
        box.setDefaultButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Save:
    case QMessageBox::Open: return MsgAnswer::Yes;
    case QMessageBox::Discard: return MsgAnswer::No;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    // Ok has no case of its own and arrives here; Cancel of an OkCancel box was already taken
    // above. For the other button sets an unlisted result counts as Cancel.
    default: return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

} // namespace vidi
