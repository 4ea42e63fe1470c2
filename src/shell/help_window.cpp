/*
 * Shows the manual in a text browser with Back, Forward and Contents buttons, and opens at most
 * one window per owner. ShowHelp checks that the index page is readable, then looks for an open
 * window among the owner's direct children by the object name the constructor sets, and builds one
 * only when none is found. Changing that name in one place alone would break the reuse.
 */
#include "shell/help_window.h"

#include "pages/messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace vidi::shell {

CHelpWindow::CHelpWindow(const QString& indexPath, QWidget* parent) : QDialog(parent)
{
    setObjectName("helpWindow");
    setWindowTitle("Sentrova Vidi Help");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("helpBrowser");
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({QFileInfo(indexPath).absolutePath()});
    QFile css(QFileInfo(indexPath).absoluteDir().filePath("style.css"));
    // A default style sheet affects only HTML loaded after it is set, so this comes before the
    // first setSource. Without a readable style.css the pages show unstyled.
    if (css.open(QIODevice::ReadOnly)) m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    const QUrl home = QUrl::fromLocalFile(QFileInfo(indexPath).absoluteFilePath());
    QAction* back = tools->addAction("Back", m_browser, &QTextBrowser::backward);
    QAction* forward = tools->addAction("Forward", m_browser, &QTextBrowser::forward);
    tools->addAction("Contents", this, [this, home] { m_browser->setSource(home); });
    // The history is empty at first; the browser's signals below switch the buttons from then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Links that leave the manual go to the system's browser.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!url.isLocalFile() && !url.isRelative()) {
            QDesktopServices::openUrl(url);
            // Setting the source inside this slot keeps QTextBrowser from following the link
            // itself, so the current page stays up.
            m_browser->setSource(m_browser->source());
        }
    });
    layout->addWidget(tools);
    layout->addWidget(m_browser, 1);
    m_browser->setSource(home);
    resize(760, 620);
}

CHelpWindow* ShowHelp(QWidget* owner, const QString& indexPath, IMessages& messages)
{
    if (indexPath.isEmpty() || !QFileInfo(indexPath).isReadable()) {
        messages.Tell(QString("Unable to find help file %1").arg(indexPath).toStdString(), MsgIcon::Error);
        return nullptr;
    }
    // Without an owner there is nothing to search, and each call makes a new window. A window
    // found here keeps its page; indexPath matters only when one is created.
    auto* window = owner ? owner->findChild<CHelpWindow*>("helpWindow", Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new CHelpWindow(indexPath, owner);
        // Closing destroys the window, so the next call finds none and starts afresh, and the
        // returned pointer is good only while the window is open.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace vidi::shell
