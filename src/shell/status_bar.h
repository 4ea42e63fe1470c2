// The main window's status bar: message line, the auto-detection indicator and the clock.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>

#include <array>
#include <ctime>

namespace vidi::shell {

// "%#I:%M %p": hour without a leading zero, minutes, AM or PM ("9:05 AM", "12:00 PM").
QString ClockText(std::time_t t);

// The state of the auto-detection indicator: 0 idle, 1 and 2 alternate while polling.
// A poll message (0x040D) turns 2 into 1 and anything else into 2; a stop (0x040C) gives 0.
constexpr int NextIndicatorState(int state, bool pollMessage) { return pollMessage ? (state == 2 ? 1 : 2) : 0; }

class CAutoDetectIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CAutoDetectIndicator(QWidget* parent = nullptr);
    int State() const { return m_state; }
    QSize sizeHint() const override { return {16, 16}; }

public slots:
    void OnPoll();    // message 0x040D
    void OnStopped(); // message 0x040C

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_state = 0;
    std::array<QPixmap, 4> m_bitmaps;
};

class CCustomStatBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CCustomStatBar(QWidget* parent = nullptr);
    CAutoDetectIndicator* Indicator() const { return m_indicator; }
    QLabel* Clock() const { return m_clock; }
    void RefreshClock();

private:
    CAutoDetectIndicator* m_indicator;
    QLabel* m_clock;
    QTimer m_timer;
};

} // namespace vidi::shell
