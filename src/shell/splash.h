// The splash screen of start-up: shown for a given time, then the main window appears and
// auto-detection is asked to start.
#pragma once

#include <QSplashScreen>
#include <QTimer>

class QMainWindow;

namespace vidi::shell {

class CSplash : public QSplashScreen {
    Q_OBJECT
public:
    CSplash(QMainWindow* mainFrame, Qt::WindowState showState, int displayMs);
    // Ends the splash at once (the timer's end does the same).
    void Finish();

signals:
    // The splash has closed and the main window is shown: auto-detection may start.
    void autoDetectRequested();

private:
    QMainWindow* m_mainFrame;
    Qt::WindowState m_showState;
    QTimer m_timer;
    bool m_finished = false;
};

// Centres `window` on its screen.
void CentreOnScreen(QWidget* window);

} // namespace vidi::shell
