// Writes the instrument options: ID, clock, name, display, general, backlight,
// calibration due and datalog options, and clears the datalogs on request. A step whose
// values equal the record's sends nothing.
#pragma once

#include "data/instrument_text.h"
#include "vidi/option_bytes.h"
#include "vidi/thread_dlg.h"

#include <string>

namespace vidi {

struct CInstrumentOptions {
    int newId = 0;
    std::string name;
    bool syncClock = false;
    bool clearPeriodic = false;
    bool clearSession = false;
    CDisplayFlags display;
    CGeneralFlags general;
    bool dataTagging = false, averageReadings = false, peakReadings = false;
    int periodicInterval = 0;
    bool calibrationDueOn = false;
    int daysPerCalibration = 30;
    COleDateTime backlightTime;
};

class CInstOpDlg : public CThreadDlg {
public:
    explicit CInstOpDlg(CPortManager& app) : CThreadDlg(app, 223, "Instrument Options", "Updating Sensor Options") {}

    CInstrumentOptions options;

protected:
    void DoTransfer() override;

private:
    void Write(bool changed, uint16_t code, int replyLength, const uint8_t* payload, int n, void (*apply)(CSentrova&, const uint8_t*));
    void DisplayOptions();
    void GeneralOptions();
    void Backlight();
    // Identifies the instrument by broadcast; the ID it answers to when it is the record's
    // instrument (taken for the rest of the transfer and into the record), else -1.
    int AskWhoIsThere();
};

} // namespace vidi
