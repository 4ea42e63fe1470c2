// SIGTERM, SIGINT and SIGHUP end the program without a question (transfers stopped,
// unsaved documents kept in the recovery folder, settings written, exit code 0; see
// CVellApp::OnQuitRequested). The signal handler only writes the signal number into a
// pipe; the user-interface thread reads it and reports it as quitRequested.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace vidi::shell {

// Creates the pipe and installs the handlers; call it first thing in main(), so that a
// signal that comes during start-up waits in the pipe. False when that failed (the
// signals then keep their default action). Does nothing where there are no such signals.
bool InstallQuitSignalHandlers();

class CQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit CQuitSignals(QObject* parent = nullptr);

signals:
    void quitRequested(int signalNumber);

private:
    void Read();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vidi::shell
