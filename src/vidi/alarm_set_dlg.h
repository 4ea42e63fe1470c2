// Writes the alarms of every installed sensor (and, for class '4', the display options).
#pragma once

#include "vidi/thread_dlg.h"

namespace vidi {

class CAlarmSetDlg : public CThreadDlg {
public:
    explicit CAlarmSetDlg(CPortManager& app) : CThreadDlg(app, 181, "Alarm Update", "Updating Alarm Settings") {}

protected:
    void DoTransfer() override;
};

} // namespace vidi
