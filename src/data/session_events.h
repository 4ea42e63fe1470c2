// The events of the session log as typed values: power on and off, the session's summary
// readings, bump tests, calibrations, other instrument events, alarms and tags. Each event
// is decoded here once from the bytes the instrument logged; views only word them.
#pragma once

#include "data/session_datalog.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <variant>

namespace vidi {

// What the timeline knows of a sensor slot when it decodes values (slot k is sensor k + 1).
struct CTimelineSensor {
    bool installed = false;
    std::string gas, units;
    std::string label; // the gas name, or "Site: %d" for a slot without a sensor
    int resolution = 0;
    double factor = 1.0; // of the resolution: a count times it is a value in the units
    bool oxygen = false; // its peak is the maximum and its average the minimum

    bool operator==(const CTimelineSensor&) const = default;
};
using CTimelineSensors = std::array<CTimelineSensor, 5>;

// Power on (event code 0x10) or off (0x11, 0x12) with the state the instrument was in.
struct CPowerEvent {
    bool on = false;
    int mode = 0;                // operating mode code
    int battery = 0;             // battery state code
    double volts = 0.0;          // battery voltage
    std::optional<double> hours; // run hours; none when not logged
    int info = 0;                // power on: start-up code (255 none); power off: reason (0 no errors)
};

// A value column of the session's summary gas reading, in the order the instrument logged.
struct CSummaryValue {
    int slot = -1;       // the sensor slot the column belongs to; -1: no installed sensor
    bool logged = false; // the instrument logged a value for it
    double value = 0.0;  // in the sensor's units
    int32_t raw = 0;
};
// A summary gas reading of the session (event code 0x13).
struct CGasSummaryEvent {
    int readingKind = 0; // 8 peak ... 12 STEL
    std::array<CSummaryValue, 5> columns;
};

// The session's lowest and highest pressure and temperature (event code 0x14).
struct CAtmosphericSummaryEvent {
    int pressureMin = 0, pressureMax = 0;       // mm Hg
    int temperatureMin = 0, temperatureMax = 0; // degrees C
};

// An event record (code 0x20): what happened (the instrument's event kind) and its detail.
struct CInstrumentEvent {
    int kind = 0;
    int detail = 0;
};
constexpr int kEventFreshAir = 0x50, kEventSpanUpdate = 0x51, kEventSpanFail = 0x52, kEventBump = 0x53;

struct CBumpEvent : CInstrumentEvent {
    bool passed = false;
};

enum class CalibrationStep { FreshAir, SpanUpdate, SpanFail };
struct CCalibrationEvent : CInstrumentEvent {
    CalibrationStep step = CalibrationStep::FreshAir;
    int sensor = 0; // sensor number of a span step; 0 when not recorded
    bool passed = true;
};

// An alarm (event code 0x21) of a sensor.
struct CAlarmEvent {
    int sensor = 0;           // sensor number as logged
    bool sensorKnown = false; // an installed sensor 1..5
    int alarmType = 0;        // alarm type code (0..6 named)
    double value = 0.0;       // in the sensor's units; the logged count when the sensor is not known
    int32_t raw = 0;
};

// A tag the user set (event code 0x22).
struct CTagEvent {
    int id = 0;
    int32_t number = 0;
    std::string text;
};

// Any other event code: only its bytes.
struct COtherEvent {};

using CEventValue = std::variant<CPowerEvent, CGasSummaryEvent, CAtmosphericSummaryEvent, CInstrumentEvent, CBumpEvent,
                                 CCalibrationEvent, CAlarmEvent, CTagEvent, COtherEvent>;

struct CTimelineEvent {
    std::time_t time = 0;
    int number = 0; // the events of all sessions counted from 1
    int code = 0;   // the event code as logged (0x10 .. 0x22)
    CEventValue value;
    // The bytes after the code byte as logged, for those that keep them.
    std::array<uint8_t, 15> bytes{};
    int length = 0;

    template <typename T> const T* As() const { return std::get_if<T>(&value); }
};

// The typed values of one event of the session log.
CEventValue DecodeSessionEvent(const CSessionEvent& event, const CTimelineSensors& sensors, float firmware);

// Typed values of the event kinds with bytes of their own (words of a status row, of an
// event record).
CPowerEvent PowerEventOf(int code, const uint8_t* bytes);
CEventValue InstrumentEventOf(int kind, int detail);

// The text of a tag: printable characters from `text` up to the first other one, at most 10.
std::string TagText(const uint8_t* text);

} // namespace vidi
