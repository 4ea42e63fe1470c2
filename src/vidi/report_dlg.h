// The general information download: identify, model, battery, options, and per
// installed sensor its basics, alarms and further data as the reply class allows.
#pragma once

#include "vidi/thread_dlg.h"

namespace vidi {

class CReportDlg : public CThreadDlg {
public:
    explicit CReportDlg(CPortManager& app) : CThreadDlg(app, 160, "Query Sensor", "") {}

protected:
    void DoTransfer() override;

private:
    // One read step: on failure the record is marked incomplete (flag 1).
    bool Step(uint16_t code, const char* label = nullptr);
    // The model step; checked against the expected instrument before it is kept.
    bool ModelStep();
    // The step once per installed sensor, the sensor number as payload.
    void PerSensor(uint16_t code, const char* labelFormat);
    // The set-clock step of the classes whose clock a download sets (a failure marks the record incomplete, flag 1).
    void SetClock();
};

// The set-clock payload for the local time `t`: packed date, hour, minute.
void SetClockPayload(std::time_t t, uint8_t out[4]);

} // namespace vidi
