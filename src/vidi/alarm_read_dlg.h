// Reads the factory default alarms of every installed sensor.
#pragma once

#include "vidi/thread_dlg.h"

#include <array>
#include <string>

namespace vidi {

struct CDefaultAlarm {
    int typeCode = 0;
    std::string typeName;
    double setPoint = 0.0;
    std::string setPointText;
    bool enable = false;
    bool latch = false;
    bool filled = false;
};

class CAlarmReadDlg : public CThreadDlg {
public:
    explicit CAlarmReadDlg(CPortManager& app) : CThreadDlg(app, 207, "Query Sensor", "Reading Default Alarm Settings") {}

    // [sensor slot][alarm]
    std::array<std::array<CDefaultAlarm, 4>, 5> defaults{};

protected:
    void DoTransfer() override;
};

} // namespace vidi
