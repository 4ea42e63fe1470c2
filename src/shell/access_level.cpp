/*
 * Holds the access flags of the run and raises them when the user types a matching code.
 * AskPassword gets the text from the prompt or the dialog, has CAccessCodes match it against the
 * settings, and passes the flag found to Grant, which stores and announces it.
 */
#include "shell/access_level.h"

#include "pages/messages.h"
#include "shell/access_codes.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/password_dlg.h"

#include <QDialog>

namespace vidi::shell {

// The prompt is kept by reference, not copied, so the caller's function object must outlive this
// one.
CAccessLevel::CAccessLevel(IApplication& app, const std::function<std::optional<std::string>()>& prompt, QObject* parent)
    : QObject(parent), m_app(app), m_prompt(prompt)
{
}

bool CAccessLevel::AskPassword(bool force)
{
    if (!force && (m_flags & (kAccessFirst | kAccessSecond)) != 0) return true;
    std::optional<std::string> typed;
    if (m_prompt) {
        typed = m_prompt();
    } else {
        IMainWindow* window = m_app.MainWindow();
        CPasswordDlg dialog(window ? window->Widget() : nullptr);
        if (dialog.exec() == QDialog::Accepted) typed = dialog.Text().toLocal8Bit().toStdString();
    }
    if (!typed) return false;
    const CSettings& settings = m_app.Settings();
    const uint32_t flag = CAccessCodes(settings.accessCode1, settings.accessCode2).Match(*typed, /*ignoreCase=*/true);
    if (flag == 0) {
        m_app.Messages().Tell("Incorrect Password", MsgIcon::Warning);
        return false;
    }
    Grant(flag);
    return true;
}

void CAccessLevel::Grant(uint32_t flag)
{
    // Flags add up: 0x01 followed by 0x10 gives 0x11, so a later code does not take away an
    // earlier one.
    m_flags |= flag;
    if (flag == kAccessSecond)
        if (IMainWindow* window = m_app.MainWindow()) window->RefreshPageLists();
    emit accessFlagsChanged(m_flags);
}

} // namespace vidi::shell
