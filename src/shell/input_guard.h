// While a transfer window is up, the rest of the program takes no user input, as under a
// modal window, but the main window's close box still reaches the main window, so that
// closing the program asks the transfer to stop (a modal window would swallow the close).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vidi::shell {

class CInputGuard : public QObject {
public:
    // Lets input through to `allowed` (and its child windows), to modal windows and to
    // pop-ups only.
    explicit CInputGuard(QWidget* allowed);
    ~CInputGuard() override;
    CInputGuard(const CInputGuard&) = delete;
    CInputGuard& operator=(const CInputGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Allowed(QObject* target) const;

    QPointer<QWidget> m_allowed;
};

} // namespace vidi::shell
