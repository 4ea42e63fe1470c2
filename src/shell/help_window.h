// The in-program help window showing the user manual shipped beside the program.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace vidi {
class IMessages;
}

namespace vidi::shell {

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    CHelpWindow(const QString& indexPath, QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

// Opens the help window on `indexPath` (one window per main window, raised when open);
// "Unable to find help file %s" when the page is missing. Returns the window or nullptr.
CHelpWindow* ShowHelp(QWidget* owner, const QString& indexPath, IMessages& messages);

} // namespace vidi::shell
