// The program's message boxes behind a small interface, so that tests can answer them. The
// shell and the pages both speak through it.
#pragma once

#include <string>

class QWidget;

namespace vidi {

enum class MsgIcon { None, Information, Warning, Error, Question };
// SaveDontSaveCancel answers Yes (Save), No (Don't Save) or Cancel; OpenDiscard answers
// Yes (Open), No (Discard) or Cancel (the box closed without either); WriteDiscardStay:
// "Write now" answers Yes, "Discard" No, "Stay" Cancel.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDontSaveCancel, OpenDiscard, WriteDiscardStay };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class IMessages {
public:
    virtual ~IMessages() = default;
    virtual MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) = 0;

    void Tell(const std::string& text, MsgIcon icon) { Show(text, icon, MsgButtons::Ok); }
    bool AskYesNo(const std::string& text) { return Show(text, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes; }
};

// QMessageBox with the program's title, over the active window.
class CMessageBoxes : public IMessages {
public:
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace vidi
