// The payload bytes of the settings writes, built from option values.
#pragma once

#include "data/ole_date_time.h"

#include <array>
#include <cstdint>

namespace vidi {

class CSentrova;

struct CDisplayFlags {
    bool displayPeak = false, displaySTEL = false, displayTWA = false;
    bool showAlarmsAtPowerOn = false, disableAlarms = false, promptAlarmDisable = false;
    bool operator==(const CDisplayFlags&) const = default;
};

struct CGeneralFlags {
    bool operatingBeep = false, freshAirSetup = false, sensorsAutoconfigure = false;
    bool askAlternateLanguages = false, autoCalibration = false, fullCalibration = false;
    bool operator==(const CGeneralFlags&) const = default;
};

CDisplayFlags DisplayFlagsOf(const CSentrova& r);
CGeneralFlags GeneralFlagsOf(const CSentrova& r);

// 0x0205: LEDs in byte 0; horn, vibrator and the six flags in byte 1. Horn, vibrator
// and LEDs come from the record.
std::array<uint8_t, 2> DisplayOptionBytes(const CSentrova& r, const CDisplayFlags& f);
// 0x010C: 0, then the option bits.
std::array<uint8_t, 2> GeneralOptionBytes(const CGeneralFlags& f);
// 0x4002: 0, peak/average/tagging bits, the periodic log interval.
std::array<uint8_t, 3> DatalogOptionBytes(bool peak, bool average, bool tagging, uint8_t interval);
// 0x0110: 99 for a time that is not valid, the minutes of a whole-minute time, else
// 100 + the seconds.
uint8_t BacklightCode(const COleDateTime& t);
// 0x0204: sensor number, then type, high, low of each alarm of the slot.
std::array<uint8_t, 13> AlarmWriteBytes(const CSentrova& r, int sensorNumber);

} // namespace vidi
