// The words the program shows for session events: status rows (power on and off), the
// summary reading kinds, event records, alarms and tags. Every page, export and report that
// words an event takes its words from here.
#pragma once

#include "data/session_events.h"

#include <cstdint>
#include <string>

namespace vidi {

class CSentrova;

// A numbered string, or `fallback` when there is no string with that number.
std::string StringOr(int id, const std::string& fallback);

// "%#.2x" of a byte, or "0x00" for 0.
std::string HexByte(int b);

struct CEventWords {
    std::string type, code, location, value;
    bool hasLocation = false;
};
// Type, code and location of an event record (code 0x20).
CEventWords WordInstrumentEvent(const CTimelineSensors& sensors, const CInstrumentEvent& event);
// The same for an event record with kind d0 and detail d1 of `record`.
CEventWords WordEvent(const CSentrova& record, uint8_t d0, uint8_t d1);

// The name of an alarm type (0..6 named, others "Type %d").
std::string AlarmTypeName(int type);
// "Alarm", the alarm type, the sensor's gas (or "Site: %d") and the value in its resolution.
CEventWords WordAlarm(const CTimelineSensors& sensors, const CAlarmEvent& alarm);
// "Tag", its text, "Id: %d" and its number.
CEventWords WordTag(const CTagEvent& tag);
// The words of an event record, alarm or tag; false for any other event.
bool WordListedEvent(const CTimelineSensors& sensors, const CTimelineEvent& event, CEventWords& words);

struct CStatusWords {
    std::string state, mode, battery, volts, hours, info;
};
// The texts of a status row.
CStatusWords WordPower(const CPowerEvent& power);
// The same from the bytes of event codes 0x10 power on, 0x11 and 0x12 power off.
CStatusWords WordStatus(int eventCode, const uint8_t* d);

// The name of a gas reading kind (8 "Peak" ... 12 "STEL").
std::string ReadingKindName(int kind);

} // namespace vidi
