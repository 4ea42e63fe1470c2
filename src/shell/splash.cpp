/*
 * Times the splash and hands over to the main window once, whether the timer or a direct call
 * reaches Finish first. The object then deletes itself, so it must be created with new.
 */
#include "shell/splash.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

namespace vidi::shell {

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

CSplash::CSplash(QMainWindow* mainFrame, Qt::WindowState showState, int displayMs)
    : QSplashScreen(QPixmap(":/images/splash.png")), m_mainFrame(mainFrame), m_showState(showState)
{
    setObjectName("splash");
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplash::Finish);
    m_timer.start(displayMs);
}

void CSplash::Finish()
{
    if (m_finished) return;
    m_finished = true;
    m_timer.stop();
    close();
    if (m_mainFrame) {
        CentreOnScreen(m_mainFrame);
        // Set before show(), so that the window first appears in the wanted state.
        m_mainFrame->setWindowState(m_showState);
        m_mainFrame->show();
        m_mainFrame->raise();
        m_mainFrame->activateWindow();
    }
    emit autoDetectRequested();
    // Finish can run inside m_timer's own signal, so deletion waits for the event loop.
    deleteLater();
}

} // namespace vidi::shell
