// sentrova-vidi: the desktop program.
#include "data/clock.h"
#include "shell/main_frame.h"
#include "shell/quit_signals.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/vell_app.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char* argv[])
{
    vidi::shell::InstallQuitSignalHandlers(); // a signal during start-up waits for the event loop
    vidi::CacheLocalTimeZone();
    QApplication application(argc, argv);
    vidi::shell::InitResources();
    QApplication::setOrganizationName(vidi::shell::kOrganisation);
    QApplication::setApplicationName(vidi::shell::kApplication);
    QApplication::setApplicationVersion("4.50");
    QApplication::setWindowIcon(QIcon(":/icons/app_32.png"));

    vidi::shell::CVellApp app;
    if (!app.InitInstance(application.arguments().mid(1))) return 1;
    QObject::connect(&application, &QApplication::aboutToQuit, &app, &vidi::shell::CVellApp::ExitInstance);
    // File, Exit ends the program once the main window has closed, even
    // with a help window still open.
    QObject::connect(app.MainFrame(), &vidi::shell::CMainFrame::closing, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // exit, not quit: quit would first try to close the windows, which asks about documents.
    QObject::connect(
        &app, &vidi::shell::CVellApp::exitRequested, &application, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    // A logout through the session manager asks about unsaved documents as closing does,
    // or keeps them in the recovery folder when it allows no questions.
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &app,
        [&app](QSessionManager& manager) {
            if (!app.CommitData(manager.allowsInteraction())) manager.cancel();
            manager.release();
        },
        Qt::DirectConnection);
    vidi::shell::CQuitSignals quitSignals;
    QObject::connect(&quitSignals, &vidi::shell::CQuitSignals::quitRequested, &app,
                     [&app] { app.OnQuitRequested(); });
    return application.exec();
}
