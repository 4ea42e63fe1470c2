// The link's questions and messages as the desktop program shows them: message boxes
// through the program's IMessages (which tests answer), the "Buffer" dialog for an
// instrument of an unknown class, and a port found by the search remembered at once.
#pragma once

#include "vidi/link_settings.h"

#include <functional>

namespace vidi {
class IMessages;
}

namespace vidi::shell {

class CQtUserPrompt : public IUserPrompt {
public:
    CQtUserPrompt(std::function<IMessages&()> messages, std::function<void(const std::vector<uint8_t>&)> showBuffer,
                  std::function<void(int)> savePort);

    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    void ShowBuffer(const std::vector<uint8_t>& bytes) override;
    void SavePort(int port) override;

private:
    std::function<IMessages&()> m_messages;
    std::function<void(const std::vector<uint8_t>&)> m_showBuffer;
    std::function<void(int)> m_savePort;
};

} // namespace vidi::shell
