/*
 * Builds the window of a running transfer and updates it from the progress, steps, lines and
 * retries handed to it. The constructor picks one of two layouts by template: a grid of step
 * indicators, or a bold line of text; the rest is common to both. m_steps is keyed by the label as
 * displayed, so link labels must pass through StepText before SetStep or StepStateOf. User
 * attempts to close meet in reject(), which asks the worker to stop, while Finish closes the
 * window once the worker has ended.
 */
#include "shell/transfer_dialog.h"

#include "vidi/status.h"
#include "vidi/thread_dlg.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace vidi::shell {

namespace {

constexpr int kReportTemplate = 160;
constexpr int kIndicatorSize = 16;

// The indicators of the general information download, column by column, as the steps
// run: the instrument, then per sensor, then the sensor details.
const std::array<std::vector<const char*>, 3> kReportSteps = {{
    {"Name && Serial Number", "Model && Firmware Version", "Battery Information", "BackLight", "General Options",
     "Dialog Options"},
    {"Location 1", "Location 2", "Location 3", "Location 4", "Location 5", "Sensor 1", "Sensor 2", "Sensor 3",
     "Sensor 4", "Sensor 5"},
    {"Manufacture Date", "Part && Serial Number", "Sensor Service Time", "Suggested Span Time", "Last Zero Calibration"},
}};

// Not run: a hollow grey circle; success: a green disc with a tick; failure: a red disc
// with a cross.
QPixmap Indicator(StepState state)
{
    const qreal dpr = 2.0;
    // The pixmap has 32 by 32 real pixels (16 * 2.0), but with the ratio set the painter works in
    // 16 by 16 units, so the coordinates below are in label units and stay sharp on dense screens.
    QPixmap pixmap(int(kIndicatorSize * dpr), int(kIndicatorSize * dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a disc from 1.5 to 14.5; the 1.2 wide outline reaches out to 0.9, so the
    // edge is not clipped.
    const QRectF disc(1.5, 1.5, kIndicatorSize - 3, kIndicatorSize - 3);
    if (state == StepState::NotRun) {
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        p.setBrush(QColor(235, 235, 235));
        p.drawEllipse(disc);
        return pixmap;
    }
    const bool ok = state == StepState::Success;
    p.setPen(Qt::NoPen);
    p.setBrush(ok ? QColor(46, 160, 67) : QColor(207, 34, 46));
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (ok) {
        QPainterPath tick;
        tick.moveTo(4.6, 8.2);
        tick.lineTo(7.0, 10.6);
        tick.lineTo(11.4, 5.6);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
        p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
    }
    return pixmap;
}

} // namespace

// A doubled ampersand is the escape for text with mnemonics; a QLabel without a buddy shows its
// text literally and would display both.
QString StepText(const char* label) { return QString::fromUtf8(label).replace("&&", "&"); }

CTransferDialog::CTransferDialog(CThreadDlg& transfer, QWidget* parent) : QDialog(parent), m_transfer(transfer)
{
    setObjectName("transferDialog");
    setWindowTitle(QString::fromUtf8(transfer.Caption()));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // CTransferHost::RunModal resets this to non-modal before showing the window and blocks other
    // input itself.
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    if (transfer.TemplateId() == kReportTemplate) {
        auto* group = new QGroupBox("Reading Instrument Data", this);
        m_stepGrid = new QGridLayout(group);
        m_stepGrid->setHorizontalSpacing(18);
        m_stepGrid->setVerticalSpacing(4);
        for (int column = 0; column < int(kReportSteps.size()); ++column) {
            int row = 0;
            for (const char* label : kReportSteps[size_t(column)]) {
                auto* picture = new QLabel(group);
                picture->setFixedSize(kIndicatorSize, kIndicatorSize);
                auto* text = new QLabel(StepText(label), group);
                // Each list takes two grid columns, picture then text: list 2 lands in columns 4
                // and 5.
                m_stepGrid->addWidget(picture, row, column * 2);
                m_stepGrid->addWidget(text, row, column * 2 + 1);
                // The assignment yields the entry stored in the map, so Show works on that entry
                // and not on a temporary.
                Show(m_steps[StepText(label)] = CStep{picture, StepState::NotRun}, StepState::NotRun);
                ++row;
            }
        }
        // Column 5 holds the last list's texts and takes the spare width, which keeps the pictures
        // next to their labels.
        m_stepGrid->setColumnStretch(5, 1);
        layout->addWidget(group);
    } else {
        m_text = new QLabel(QString::fromUtf8(transfer.Text()), this);
        QFont font = m_text->font();
        font.setBold(true);
        m_text->setFont(font);
        layout->addWidget(m_text);
    }

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, transfer.ProgressRange());
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    m_retry = new QLabel(this);
    m_retry->setObjectName("retryNote");
    m_retry->setStyleSheet("color: #9a3412;");
    m_retry->hide();
    layout->addWidget(m_retry);
    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    // Each tick rebuilds the text from the deadline instead of counting ticks, so late ticks cause
    // no drift.
    connect(m_countdown, &QTimer::timeout, this, &CTransferDialog::ShowRetryText);

    m_messages = new QPlainTextEdit(this);
    m_messages->setObjectName("messageBox");
    m_messages->setReadOnly(true);
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_messages->setMinimumHeight(90);
    layout->addWidget(m_messages, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_cancel, &QPushButton::clicked, this, &CTransferDialog::reject);
    layout->addWidget(buttons);

    setMinimumWidth(transfer.TemplateId() == kReportTemplate ? 560 : 380);
}

void CTransferDialog::SetProgress(int position, int range)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, and QProgressBar ignores a value
    // outside its range. Hence range 0 becomes 1, and position 35 of 30 shows as 30.
    range = std::max(range, 1);
    if (m_progress->maximum() != range) m_progress->setRange(0, range);
    m_progress->setValue(std::clamp(position, 0, range));
}

void CTransferDialog::AppendLines(const QStringList& lines)
{
    for (const QString& line : lines) m_messages->appendPlainText(line);
    // The view jumps to the newest line, but an empty list leaves the scroll position alone, so
    // updates that carry only progress do not disturb someone reading earlier lines.
    if (!lines.isEmpty()) m_messages->verticalScrollBar()->setValue(m_messages->verticalScrollBar()->maximum());
}

void CTransferDialog::AddStep(const QString& label)
{
    if (!m_stepGrid) return;
    // The first free row below the longest column: the second list fills rows 0 to 9, so the first
    // added step goes to row 10. The entry has no picture until SetStep calls Show.
    const int row = m_stepGrid->rowCount();
    auto* picture = new QLabel(m_stepGrid->parentWidget());
    picture->setFixedSize(kIndicatorSize, kIndicatorSize);
    m_stepGrid->addWidget(picture, row, 0);
    m_stepGrid->addWidget(new QLabel(label, m_stepGrid->parentWidget()), row, 1);
    m_steps[label] = CStep{picture, StepState::NotRun};
}

void CTransferDialog::Show(CStep& step, StepState state)
{
    step.state = state;
    step.picture->setPixmap(Indicator(state));
}

void CTransferDialog::SetStep(const QString& label, bool success)
{
    // The layout with the text line has no indicators, so outcomes are dropped there and
    // StepStateOf keeps answering NotRun.
    if (!m_stepGrid) return;
    if (m_steps.find(label) == m_steps.end()) AddStep(label);
    CStep& step = m_steps[label];
    // A step run once per sensor shows a failure of any sensor.
    if (step.state == StepState::Failure) return;
    Show(step, success ? StepState::Success : StepState::Failure);
}

StepState CTransferDialog::StepStateOf(const QString& label) const
{
    // Uses find because operator[] would add an entry for an unknown label and raise StepCount.
    auto it = m_steps.find(label);
    return it == m_steps.end() ? StepState::NotRun : it->second.state;
}

void CTransferDialog::ShowRetry(int attempt, int attempts, int status, std::optional<std::chrono::steady_clock::time_point> giveUpAt)
{
    // A try that timed out heard nothing; any other failure heard a reply it could not use.
    const bool silent = status == kReadTimeout || status == kWriteTimeout;
    const QString what = silent ? QString("No answer from the instrument")
                                : QString("No good reply from the instrument (%1)").arg(StatusName(status));
    // The numbers are filled into the second part before it is joined to the first, so a percent
    // sign in the status name cannot be taken for a placeholder.
    m_retryText = what + QString::fromUtf8(" \u2014 trying again (%1 of %2)").arg(attempt).arg(attempts);
    m_giveUpAt = giveUpAt;
    ShowRetryText();
    m_retry->show();
    // Starting a running timer restarts its interval, so the ticks follow the newest retry.
    // Without a deadline the text is fixed and needs no ticks.
    if (m_giveUpAt) m_countdown->start();
    else m_countdown->stop();
}

void CTransferDialog::ShowRetryText()
{
    QString text = m_retryText;
    if (m_giveUpAt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*m_giveUpAt - std::chrono::steady_clock::now());
        // Rounds up to whole seconds: 2300 ms left shows 3, 1 ms shows 1, and a deadline already
        // passed shows 0.
        const long long seconds = std::max<long long>(0, (left.count() + 999) / 1000);
        text += QString("; the transfer stops in %1 s without an answer").arg(seconds);
    }
    m_retry->setText(text);
}

void CTransferDialog::ClearRetry()
{
    m_countdown->stop();
    m_giveUpAt.reset();
    m_retry->hide();
    m_retry->clear();
}

void CTransferDialog::Finish()
{
    // Set first, so that any later close request is let through. The result is Rejected after a
    // cancel request even if the worker had completed its work by then.
    m_finished = true;
    done(m_cancelRequested ? QDialog::Rejected : QDialog::Accepted);
}

void CTransferDialog::reject()
{
    if (m_finished || m_transfer.IsClosing()) {
        // The worker is done (its close request is on its way): the window may go.
        m_finished = true;
        QDialog::reject();
        return;
    }
    // The request is sent once. Disabling the button is not enough, since Escape and the close box
    // still arrive here.
    if (!m_cancelRequested) {
        m_cancelRequested = true;
        m_transfer.RequestCancel();
        m_cancel->setEnabled(false);
        m_messages->appendPlainText("Cancelling...");
    }
}

void CTransferDialog::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the window open while the worker runs; reject() can still hide it
    // if the worker is already closing.
    event->ignore();
    reject();
}

} // namespace vidi::shell
