#include "shell/transfer_host.h"

#include "shell/input_guard.h"
#include "shell/sensor_details.h"
#include "shell/transfer_dialog.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace vidi::shell {

CTransferHost::CTransferHost(QWidget* parent, const CTransferHooks& hooks) : m_parent(parent), m_hooks(hooks) {}

CTransferHost::~CTransferHost() = default;

// --- worker thread ------------------------------------------------------------

void CTransferHost::Post()
{
    // One queued call at a time carries everything reported meanwhile, so a long datalog
    // does not flood the event queue.
    if (!m_posted.exchange(true)) QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void CTransferHost::ProgressRange(int range)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.range = range;
    }
    Post();
}

void CTransferHost::ProgressPosition(int position, int range)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.position = position;
        m_pending.range = range;
    }
    Post();
}

void CTransferHost::StepImage(const std::string& label, bool success)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.steps.emplace_back(label, success);
    }
    Post();
}

void CTransferHost::LogLine(const std::string& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.lines.push_back(text);
    }
    Post();
}

void CTransferHost::Retrying(int attempt, int attempts, int status, int msLeft)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.attempt = attempt;
        m_pending.attempts = attempts;
        m_pending.status = status;
        m_pending.answered = false;
        m_pending.giveUpAt.reset();
        if (msLeft >= 0) m_pending.giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(msLeft);
    }
    Post();
}

void CTransferHost::Answered()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.attempt = 0;
        m_pending.answered = true;
    }
    Post();
}

void CTransferHost::CloseRequested() { Post(); }

// --- user-interface thread ----------------------------------------------------

void CTransferHost::Deliver()
{
    m_posted = false;
    CPending pending;
    {
        std::lock_guard lock(m_mutex);
        pending.position = m_pending.position;
        pending.range = m_pending.range;
        pending.steps.swap(m_pending.steps);
        pending.lines.swap(m_pending.lines);
        pending.attempt = std::exchange(m_pending.attempt, 0);
        pending.attempts = m_pending.attempts;
        pending.status = m_pending.status;
        pending.giveUpAt = m_pending.giveUpAt;
        pending.answered = std::exchange(m_pending.answered, false);
    }
    QStringList lines;
    for (const std::string& line : pending.lines) lines << QString::fromStdString(line);
    m_lines << lines;
    if (!m_dialog || !m_running) return;
    m_dialog->SetProgress(pending.position, pending.range);
    for (const auto& [label, ok] : pending.steps) m_dialog->SetStep(StepText(label.c_str()), ok);
    m_dialog->AppendLines(lines);
    if (pending.answered) m_dialog->ClearRetry();
    if (pending.attempt > 0) m_dialog->ShowRetry(pending.attempt, pending.attempts, pending.status, pending.giveUpAt);
    if (m_running->IsClosing()) m_dialog->Finish();
}

void CTransferHost::RunModal(CThreadDlg& dlg)
{
    m_running = &dlg;
    if (m_cancelAll) dlg.RequestCancel();
    {
        CTransferDialog dialog(dlg, m_parent);
        m_dialog = &dialog;
        Deliver();
        dlg.MarkInitialised();
        // A worker that finished before the window existed: nothing to show.
        if (!dlg.IsClosing()) {
            if (m_hooks.dialogShown) {
                QPointer<CTransferDialog> shown(&dialog);
                QTimer::singleShot(0, &dialog, [this, shown] {
                    if (shown) m_hooks.dialogShown(*shown);
                });
            }
            // Modal in effect (the rest of the program takes no input) but not for the
            // window system, so that the main window's close box still asks the transfer
            // to stop.
            dialog.setWindowModality(Qt::NonModal);
            CInputGuard guard(&dialog);
            QEventLoop loop;
            connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            dialog.show();
            dialog.raise();
            dialog.activateWindow();
            if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
        }
        m_dialog = nullptr;
    }
    // The window can end early when the application is quitting: the worker is still
    // asked to stop and waited for, as it holds the port and writes into the record.
    if (!dlg.IsClosing()) {
        dlg.RequestCancel();
        dlg.WaitUntilClosing();
    }
    m_running = nullptr;
    // Lines still under way belong to this transfer.
    {
        std::lock_guard lock(m_mutex);
        for (const std::string& line : m_pending.lines) m_lines << QString::fromStdString(line);
        m_pending = CPending{};
    }
    m_lastLines = m_lines;
    m_lines.clear();
}

void CTransferHost::ShowMessageData(CThreadDlg& dlg)
{
    if (m_cancelAll) return; // the program is ending: no window opens

    if (m_hooks.messageData) {
        m_hooks.messageData(m_lastLines);
        return;
    }
    CSensorDetails details(dlg, m_lastLines, m_parent);
    details.exec();
}

void CTransferHost::CancelRunning()
{
    m_cancelAll = true;
    if (m_running) m_running->RequestCancel();
}

} // namespace vidi::shell
