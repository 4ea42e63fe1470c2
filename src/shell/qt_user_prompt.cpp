/*
 * Forwards the link's messages, questions and notifications to three callables given at
 * construction. It keeps no state of its own beyond them, and they must not be empty, because they
 * are called without a check.
 */
#include "shell/qt_user_prompt.h"

#include "pages/messages.h"

namespace vidi::shell {

// The message service is passed as a function, so it is looked up anew for each message instead of
// being bound when the prompt is made.
CQtUserPrompt::CQtUserPrompt(std::function<IMessages&()> messages,
                             std::function<void(const std::vector<uint8_t>&)> showBuffer, std::function<void(int)> savePort)
    : m_messages(std::move(messages)), m_showBuffer(std::move(showBuffer)), m_savePort(std::move(savePort))
{
}

void CQtUserPrompt::ShowError(const std::string& text) { m_messages().Tell(text, MsgIcon::Error); }
void CQtUserPrompt::ShowWarning(const std::string& text) { m_messages().Tell(text, MsgIcon::Warning); }
void CQtUserPrompt::ShowMessage(const std::string& text) { m_messages().Tell(text, MsgIcon::None); }

bool CQtUserPrompt::AskOkCancel(const std::string& text)
{
    // Any answer other than Ok counts as a refusal.
    return m_messages().Show(text, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

void CQtUserPrompt::ShowBuffer(const std::vector<uint8_t>& bytes) { m_showBuffer(bytes); }

void CQtUserPrompt::SavePort(int port) { m_savePort(port); }

} // namespace vidi::shell
