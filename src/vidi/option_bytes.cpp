/*
 * Packs option flags, times and alarm settings into the byte layouts of the write commands, and
 * collects the record's current flags so callers can compare them with the wanted ones.
 */
#include "vidi/option_bytes.h"

#include "data/sentrova.h"

namespace vidi {

CDisplayFlags DisplayFlagsOf(const CSentrova& r)
{
    return {r.displayPeak, r.displaySTEL, r.displayTWA, r.showAlarmsAtPowerOn, r.disableAlarms, r.promptAlarmDisable};
}

CGeneralFlags GeneralFlagsOf(const CSentrova& r)
{
    const CGeneralData& g = r.general;
    return {g.operatingBeep, g.freshAirSetup, g.sensorsAutoconfigure, g.askAlternateLanguages, g.autoCalibration, g.fullCalibration};
}

std::array<uint8_t, 2> DisplayOptionBytes(const CSentrova& r, const CDisplayFlags& f)
{
    // Horn on and peak display alone give 0x81.
    const int b1 = (r.hornOn << 7) | (r.vibratorOn << 6) | (f.promptAlarmDisable << 5) | (f.disableAlarms << 4) |
                   (f.showAlarmsAtPowerOn << 3) | (f.displayTWA << 2) | (f.displaySTEL << 1) | int(f.displayPeak);
    return {static_cast<uint8_t>(r.ledsOn ? 1 : 0), static_cast<uint8_t>(b1)};
}

std::array<uint8_t, 2> GeneralOptionBytes(const CGeneralFlags& f)
{
    // Autoconfigure and fresh air setup are stored inverted, a set bit meaning off: with all flags
    // false the byte is 0x06.
    const int b1 = (f.fullCalibration << 5) | (f.autoCalibration << 4) | (f.askAlternateLanguages << 3) |
                   (!f.sensorsAutoconfigure << 2) | (!f.freshAirSetup << 1) | int(f.operatingBeep);
    return {0, static_cast<uint8_t>(b1)};
}

std::array<uint8_t, 3> DatalogOptionBytes(bool peak, bool average, bool tagging, uint8_t interval)
{
    // Peak and tagging without average give 5.
    return {0, static_cast<uint8_t>((peak << 2) | (average << 1) | int(tagging)), interval};
}

uint8_t BacklightCode(const COleDateTime& t)
{
    CDateParts p;
    if (!t.IsValid() || !t.GetParts(p)) return 99;
    // Whole minutes are sent as they are, otherwise 100 plus the seconds: 5:00 gives 5, 0:30 gives
    // 130. No valid time gives 99.
    return static_cast<uint8_t>(p.second == 0 ? p.minute : 100 + p.second);
}

std::array<uint8_t, 13> AlarmWriteBytes(const CSentrova& r, int sensorNumber)
{
    std::array<uint8_t, 13> b{};
    b[0] = static_cast<uint8_t>(sensorNumber);
    // Sensor numbers start at 1; 0 would index outside the array.
    const CSensorData& s = r.sensors[static_cast<size_t>(sensorNumber - 1)];
    for (int i = 0; i < 4; ++i) {
        const CAlarmData& a = s.alarms[static_cast<size_t>(i)];
        const int raw = RawFromValue(a.value, s.resolution);
        b[static_cast<size_t>(1 + 3 * i)] = static_cast<uint8_t>(a.typeCode);
        // The value's upper six bits share this byte with the enable and latch flags: raw 300,
        // enabled and not latched, gives 0x41 then 0x2C.
        b[static_cast<size_t>(2 + 3 * i)] = static_cast<uint8_t>(((raw >> 8) & 0x3F) | (a.enable ? 0x40 : 0) | (a.latch ? 0x80 : 0));
        b[static_cast<size_t>(3 + 3 * i)] = static_cast<uint8_t>(raw & 0xFF);
    }
    return b;
}

} // namespace vidi
