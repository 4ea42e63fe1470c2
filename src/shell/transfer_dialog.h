// The modal window of one instrument transfer: caption and text of the transfer, a step
// indicator per step of the general information download, the progress bar, the
// read-only message box and Cancel. Cancel (also Escape and the close box) only asks the
// worker to stop; the window stays until the worker has finished.
#pragma once

#include <QDialog>
#include <QString>

#include <chrono>
#include <map>
#include <optional>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vidi {
class CThreadDlg;
}

namespace vidi::shell {

// The state of a step indicator.
enum class StepState { NotRun, Success, Failure };

class CTransferDialog : public QDialog {
    Q_OBJECT
public:
    CTransferDialog(CThreadDlg& transfer, QWidget* parent = nullptr);

    void SetProgress(int position, int range);
    void AppendLines(const QStringList& lines);
    // Shows the outcome of a step; a label without an indicator gets a new one.
    void SetStep(const QString& label, bool success);
    // The last try got no good reply (link status `status`) and the request goes again: a
    // line under the progress bar says so, with the time left until the transfer gives up
    // counting down.
    void ShowRetry(int attempt, int attempts, int status, std::optional<std::chrono::steady_clock::time_point> giveUpAt);
    // The instrument answered again: the line goes.
    void ClearRetry();
    // The worker has finished: the window closes.
    void Finish();

    bool CancelRequested() const { return m_cancelRequested; }
    StepState StepStateOf(const QString& label) const;
    int StepCount() const { return int(m_steps.size()); }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPlainTextEdit* MessageBox() const { return m_messages; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* TextLabel() const { return m_text; }
    QLabel* RetryLabel() const { return m_retry; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct CStep {
        QLabel* picture = nullptr;
        StepState state = StepState::NotRun;
    };
    void AddStep(const QString& label);
    void Show(CStep& step, StepState state);
    void ShowRetryText();

    CThreadDlg& m_transfer;
    bool m_finished = false;
    bool m_cancelRequested = false;
    QLabel* m_text = nullptr;
    QGridLayout* m_stepGrid = nullptr;
    std::map<QString, CStep> m_steps;
    QProgressBar* m_progress = nullptr;
    QLabel* m_retry = nullptr;
    QTimer* m_countdown = nullptr;
    QString m_retryText;
    std::optional<std::chrono::steady_clock::time_point> m_giveUpAt;
    QPlainTextEdit* m_messages = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The label shown for a step label of the link ("Model && Firmware Version" shows as
// "Model & Firmware Version").
QString StepText(const char* label);

} // namespace vidi::shell
