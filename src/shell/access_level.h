// The program's access level: the codes given on the command line and in the Password
// dialog, checked against the stored forms of the settings.
#pragma once

#include "shell/access.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace vidi::shell {

class IApplication;

class CAccessLevel : public QObject, public IAccess {
    Q_OBJECT
public:
    // `prompt`, when set, replaces the Password dialog (tests): the text typed, or nothing
    // on Cancel.
    CAccessLevel(IApplication& app, const std::function<std::optional<std::string>()>& prompt, QObject* parent = nullptr);

    uint32_t AccessFlags() const override { return m_flags; }
    bool AskPassword(bool force) override;
    // The codes given on the command line.
    void SetFlags(uint32_t flags) { m_flags = flags; }

signals:
    void accessFlagsChanged(uint32_t flags);

private:
    void Grant(uint32_t flag);

    IApplication& m_app;
    const std::function<std::optional<std::string>()>& m_prompt;
    uint32_t m_flags = 0;
};

} // namespace vidi::shell
