#include "shell/status_bar.h"

#include "data/clock.h"
#include "data/ole_date_time.h"

#include <QPainter>

#include <cstdlib>

namespace vidi::shell {

QString ClockText(std::time_t t)
{
    // AM and PM are spelled out here: %p follows the user's locale, and some locales have none.
    std::string text = FormatTime(t, "%I:%M");
    if (text.size() > 1 && text[0] == '0') text.erase(0, 1);
    const bool afternoon = std::atoi(FormatTime(t, "%H").c_str()) >= 12;
    return QString::fromStdString(text + (afternoon ? " PM" : " AM"));
}

CAutoDetectIndicator::CAutoDetectIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName("autoDetectIndicator");
    setFixedSize(16, 16);
    static constexpr const char* kFiles[] = {":/icons/detect_idle.png", ":/icons/detect_poll_a.png",
                                            ":/icons/detect_poll_b.png", ":/icons/detect_found.png"};
    for (size_t i = 0; i < m_bitmaps.size(); ++i) m_bitmaps[i] = QPixmap(kFiles[i]);
    setToolTip("Instrument auto-detection");
}

void CAutoDetectIndicator::OnPoll()
{
    m_state = NextIndicatorState(m_state, true);
    update();
}

void CAutoDetectIndicator::OnStopped()
{
    m_state = NextIndicatorState(m_state, false);
    update();
}

void CAutoDetectIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmaps[size_t(m_state)]);
}

CCustomStatBar::CCustomStatBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName("statusBar");
    m_indicator = new CAutoDetectIndicator(this);
    m_clock = new QLabel(this);
    m_clock->setObjectName("clockPane");
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setMinimumWidth(m_clock->fontMetrics().horizontalAdvance("12:00 AM") + 12);
    m_clock->setFrameShape(QFrame::StyledPanel);
    m_clock->setFrameShadow(QFrame::Sunken);
    addPermanentWidget(m_indicator);
    addPermanentWidget(m_clock);
    RefreshClock();
    // Wakes every second so that the clock changes within a second of the minute.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CCustomStatBar::RefreshClock);
    m_timer.start();
    // The message line falls back to "Ready" whenever a menu's help text goes away.
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty()) showMessage("Ready");
    });
    showMessage("Ready");
}

void CCustomStatBar::RefreshClock()
{
    const QString text = ClockText(Now());
    if (m_clock->text() != text) m_clock->setText(text);
}

} // namespace vidi::shell
