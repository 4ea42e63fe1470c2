// The desktop program's side of a running transfer: receives the worker's progress, step
// outcomes, message lines and close request on the worker thread, hands them to the
// user-interface thread through one queued call at a time, and shows the transfer's
// modal window (CTransferDialog) until the worker has finished.
#pragma once

#include "vidi/thread_dlg.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vidi::shell {

class CTransferDialog;

// Hooks of the program (and of the tests) around the transfer windows.
struct CTransferHooks {
    // A transfer window has been set up and is about to be shown.
    std::function<void(CTransferDialog&)> dialogShown;
    // Replaces the message data window after an incomplete transfer: the message lines.
    std::function<void(const QStringList& lines)> messageData;
};

class CTransferHost : public QObject, public ITransferHost {
    Q_OBJECT
public:
    CTransferHost(QWidget* parent, const CTransferHooks& hooks);
    ~CTransferHost() override;

    // --- worker thread ---
    void ProgressRange(int range) override;
    void ProgressPosition(int position, int range) override;
    void StepImage(const std::string& label, bool success) override;
    void LogLine(const std::string& text) override;
    void Retrying(int attempt, int attempts, int status, int msLeft) override;
    void Answered() override;
    void CloseRequested() override;

    // --- user-interface thread ---
    void RunModal(CThreadDlg& dlg) override;
    void ShowMessageData(CThreadDlg& dlg) override;
    // Asks the running transfer, and every later one through this host, to stop (the main
    // window is closing).
    void CancelRunning();
    // The message lines of the last transfer.
    const QStringList& LastLines() const { return m_lastLines; }

private:
    // What the worker reported and the window has not shown yet.
    struct CPending {
        int position = 0;
        int range = 30;
        std::vector<std::pair<std::string, bool>> steps;
        std::vector<std::string> lines;
        // The latest retry note (attempt 0: none), and whether an answer came after it.
        int attempt = 0, attempts = 0, status = 0;
        std::optional<std::chrono::steady_clock::time_point> giveUpAt;
        bool answered = false;
    };
    void Post();
    void Deliver();

    QWidget* m_parent;
    CTransferHooks m_hooks;
    std::mutex m_mutex;
    CPending m_pending;
    std::atomic<bool> m_posted{false};
    CThreadDlg* m_running = nullptr;
    bool m_cancelAll = false;
    QPointer<CTransferDialog> m_dialog;
    QStringList m_lines;
    QStringList m_lastLines;
};

} // namespace vidi::shell
