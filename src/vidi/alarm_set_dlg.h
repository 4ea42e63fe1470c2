// Writes the alarms of every installed sensor (and, for class '4', the display options).
#pragma once

#include "vidi/thread_dlg.h"

#include <array>

namespace vidi {

class CAlarmSetDlg : public CThreadDlg {
public:
    explicit CAlarmSetDlg(CPortManager& app) : CThreadDlg(app, 181, "Alarm Update", "Updating Alarm Settings") {}

    // Sensor slots whose alarms are written (every installed one unless a caller that
    // knows what changed narrows it).
    std::array<bool, 5> sensorSlots{true, true, true, true, true};

protected:
    void DoTransfer() override;
};

} // namespace vidi
