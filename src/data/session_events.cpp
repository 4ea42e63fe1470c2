/*
 * Decodes the raw bytes of a logged session event into the typed value its code calls for.
 * DecodeSessionEvent picks the decoder by event code; summary and alarm values also need the
 * sensor slots, whose resolution turns a logged count into units, and a summary needs the firmware
 * version to match its columns to slots. Nothing is kept between calls.
 */
#include "data/session_events.h"

#include "data/byte_order.h"
#include "data/sensor_data.h"

namespace vidi {
namespace {

constexpr int kPowerOn = 0x10, kPowerOff = 0x11, kPowerOffToo = 0x12, kGasSummary = 0x13, kAtmosphericSummary = 0x14,
              kEventRecord = 0x20, kAlarm = 0x21, kTag = 0x22;

// Before firmware 3.0 the mask bits of a summary reading count the installed sensors in
// order; from 3.0 on bit k is slot k.
constexpr float kSlotMaskFirmware = 3.0f;

CGasSummaryEvent GasSummaryOf(const CSessionEvent& e, const CTimelineSensors& sensors, float firmware)
{
    const uint8_t* d = e.data.data();
    CGasSummaryEvent g;
    g.readingKind = d[0];
    int installed[5], installedCount = 0;
    for (int slot = 0; slot < 5; ++slot)
        if (sensors[static_cast<size_t>(slot)].installed) installed[installedCount++] = slot;
    const bool bySlot = firmware >= kSlotMaskFirmware;
    // Byte 0 is the reading kind and byte 1 the column mask, so values start at byte 2; five of
    // them end exactly at the 12 bytes of a 0x13 record.
    int next = 2;
    for (int k = 0; k < 5; ++k) {
        CSummaryValue& v = g.columns[static_cast<size_t>(k)];
        // With sensors in slots 0 and 2 only, mask bit 1 means slot 2 before firmware 3.0; from
        // 3.0 on it means the empty slot 1, and slot 2 has bit 2.
        if (bySlot) v.slot = sensors[static_cast<size_t>(k)].installed ? k : -1;
        else if (k < installedCount) v.slot = installed[k];
        // A column without a sensor takes no value from the record, even when its bit is set.
        if (v.slot < 0 || !((d[1] >> k) & 1)) continue;
        if (next + 1 < e.dataLength && next + 1 < static_cast<int>(e.data.size())) {
            v.logged = true;
            // The cast keeps the sign: bytes 0xFF 0xFE give -2.
            v.raw = static_cast<int16_t>((d[next] << 8) | d[next + 1]);
            v.value = v.raw * ResolutionFactor(sensors[static_cast<size_t>(v.slot)].resolution);
        }
        // Only columns that have both a sensor and a set bit use up two bytes, so the next such
        // column reads the value right behind.
        next += 2;
    }
    return g;
}

CAlarmEvent AlarmOf(const uint8_t* d, const CTimelineSensors& sensors)
{
    CAlarmEvent a;
    a.sensor = d[0];
    a.alarmType = d[1];
    a.raw = (d[2] << 8) | d[3];
    // The range test comes first because the logged number, less one, indexes the sensor array.
    a.sensorKnown = a.sensor >= 1 && a.sensor <= 5 && sensors[static_cast<size_t>(a.sensor - 1)].installed;
    a.value = a.sensorKnown ? a.raw * ResolutionFactor(sensors[static_cast<size_t>(a.sensor - 1)].resolution) : a.raw;
    return a;
}

} // namespace

CPowerEvent PowerEventOf(int code, const uint8_t* d)
{
    CPowerEvent p;
    p.on = code == kPowerOn;
    p.mode = d[0];
    p.battery = d[1];
    p.volts = d[2] / 10.0;
    // 255 marks run hours that were not logged and leaves the optional empty; 85 gives 8.5 hours.
    if (d[3] != 255) p.hours = d[3] / 10.0;
    p.info = d[4];
    return p;
}

CEventValue InstrumentEventOf(int kind, int detail)
{
    switch (kind) {
    case kEventBump: {
        CBumpEvent b;
        b.kind = kind;
        b.detail = detail;
        b.passed = detail != 0;
        return b;
    }
    case kEventFreshAir:
    case kEventSpanUpdate:
    case kEventSpanFail: {
        CCalibrationEvent c;
        c.kind = kind;
        c.detail = detail;
        c.step = kind == kEventFreshAir ? CalibrationStep::FreshAir
                 : kind == kEventSpanUpdate ? CalibrationStep::SpanUpdate
                                            : CalibrationStep::SpanFail;
        // For a fresh air step the detail is a result code, where 4 means not passed, so it must
        // not be taken for a sensor number.
        c.sensor = kind == kEventFreshAir ? 0 : detail;
        c.passed = kind == kEventSpanUpdate || (kind == kEventFreshAir && detail != 4);
        return c;
    }
    default: return CInstrumentEvent{kind, detail};
    }
}

std::string TagText(const uint8_t* text)
{
    std::string out;
    // DecodeSessionEvent passes the text from data byte 5, so the limit of 10 characters ends at
    // the array's 15 bytes even when no other byte stops the loop.
    for (int i = 0; i < 10 && text[i] >= 0x20 && text[i] < 0x7F; ++i) out += static_cast<char>(text[i]);
    return out;
}

CEventValue DecodeSessionEvent(const CSessionEvent& e, const CTimelineSensors& sensors, float firmware)
{
    const uint8_t* d = e.data.data();
    switch (e.kind) {
    case kPowerOn:
    case kPowerOff:
    case kPowerOffToo: return PowerEventOf(e.kind, d);
    case kGasSummary: return GasSummaryOf(e, sensors, firmware);
    case kAtmosphericSummary: return CAtmosphericSummaryEvent{Be16(d), Be16(d + 2), d[4], d[5]};
    case kEventRecord: return InstrumentEventOf(d[0], d[1]);
    case kAlarm: return AlarmOf(d, sensors);
    case kTag: return CTagEvent{d[0], static_cast<int32_t>(Be32(d + 1)), TagText(d + 5)};
    default: return COtherEvent{};
    }
}

} // namespace vidi
