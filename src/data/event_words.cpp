/*
 * Turns session events into the words shown for them. An event record's kind byte picks a row of a
 * rule table, which gives the type and says how the detail byte becomes the code and, for some
 * kinds, the location. Alarms, tags and power changes have functions of their own, and
 * WordListedEvent chooses between the wordings by the type the event holds. WordEvent and
 * WordStatus take raw bytes and hand them to the same functions, so both routes give the same
 * texts.
 */
#include "data/event_words.h"

#include "data/format.h"
#include "data/sentrova.h"
#include "data/string_table.h"
#include "data/timeline.h"

namespace vidi {

std::string StringOr(int id, const std::string& fallback)
{
    const char* s = LoadString(id);
    return s ? std::string(s) : fallback;
}

// The # flag puts no prefix before a zero, which would print as "00", so 0 has its own text; 7
// gives "0x07".
std::string HexByte(int b) { return b == 0 ? std::string("0x00") : Format("%#.2x", b); }

namespace {

// How the detail byte becomes the code text: ignored, added to a string number, the calibration
// special cases, zero or not zero, or plain hex.
enum class Code { Fixed, Table, CalibrationFix, Bump, Error };

struct CEventRule {
    int kind;
    const char* type;
    Code code;
    const char* fixed; // Code::Fixed
    int firstId;       // Code::Table: string firstId + detail
    bool location;     // SensorLabel of slot detail - 1
};

// One row per event kind the instrument records.
constexpr CEventRule kEventRules[] = {
    {0x10, "Pump", Code::Table, nullptr, 62471, false},
    {0x20, "Battery", Code::Table, nullptr, 62474, false},
    {0x30, "Reset", Code::Table, nullptr, 62476, false},
    {0x40, "Sensor", Code::Fixed, "Sensor Change", 0, true},
    {0x50, "Calibration", Code::CalibrationFix, nullptr, 62481, false},
    {0x51, "Calibration", Code::Fixed, "Span Update", 0, true},
    {0x52, "Calibration", Code::Fixed, "Span Fail", 0, true},
    {0x53, "Bump", Code::Bump, nullptr, 0, false},
    {0x70, "Sensor", Code::Fixed, "Under Range", 0, true},
    {0x71, "Sensor", Code::Fixed, "Over Range", 0, true},
    {0x81, "Error", Code::Error, nullptr, 0, false},
};

// Table strings cover only the listed details; others show the detail byte.
std::string TableString(int firstId, int lastId, int detail)
{
    // For the pump, detail 1 gives 62472, the last of its strings; detail 2 would give 62473, so
    // "0x02" is shown instead.
    const int id = firstId + detail;
    return id <= lastId ? StringOr(id, HexByte(detail)) : HexByte(detail);
}

// The end of the range that starts at firstId. A new Table row needs a case here, or only its
// detail 0 finds a string.
int LastIdOf(int firstId)
{
    switch (firstId) {
    case 62471: return 62472;
    case 62474: return 62476;
    case 62476: return 62480;
    case 62481: return 62484;
    default: return firstId;
    }
}

} // namespace

CEventWords WordInstrumentEvent(const CTimelineSensors& sensors, const CInstrumentEvent& event)
{
    const int d0 = event.kind, d1 = event.detail;
    for (const CEventRule& rule : kEventRules) {
        if (rule.kind != d0) continue;
        CEventWords w;
        w.type = rule.type;
        switch (rule.code) {
        case Code::Fixed: w.code = rule.fixed; break;
        case Code::Table: w.code = TableString(rule.firstId, LastIdOf(rule.firstId), d1); break;
        case Code::CalibrationFix:
            // Detail 4 would be string 62485, past the end of the range, so its words are fixed
            // here. Details 1 to 3 read 62482 to 62484, and 0 shows "0x00" instead of string
            // 62481.
            w.code = d1 == 4 ? std::string("Calibration Zero Fail")
                             : (d1 >= 1 ? TableString(rule.firstId, LastIdOf(rule.firstId), d1) : HexByte(d1));
            break;
        case Code::Bump: w.code = d1 == 0 ? "Fail" : "Pass"; break;
        case Code::Error: w.code = Format("%#.2x", d1); break;
        }
        if (rule.location) {
            w.hasLocation = true;
            w.location = SensorLabelOf(sensors, d1);
        }
        return w;
    }
    // A kind without a row keeps both bytes visible as hex and has no location.
    return {HexByte(d0), HexByte(d1), {}, {}, false};
}

CEventWords WordEvent(const CSentrova& record, uint8_t d0, uint8_t d1)
{
    return WordInstrumentEvent(TimelineSensorsOf(record), CInstrumentEvent{d0, d1});
}

std::string AlarmTypeName(int type)
{
    return type >= 0 && type <= 6 ? StringOr(ids::kAlarmTypeNone + type, "") : Format("Type %d", type);
}

CEventWords WordAlarm(const CTimelineSensors& sensors, const CAlarmEvent& a)
{
    CEventWords w;
    w.type = "Alarm";
    w.code = AlarmTypeName(a.alarmType);
    w.hasLocation = true;
    // Sensor numbers count from 1 and the array from 0. Only a known sensor may index it;
    // otherwise the site number and the raw reading are shown, as there is no gas or resolution to
    // format with.
    if (a.sensorKnown) {
        const CTimelineSensor& s = sensors[static_cast<size_t>(a.sensor - 1)];
        w.location = s.gas;
        w.value = FormatResolution(a.value, s.resolution);
    } else {
        w.location = Format("Site: %d", a.sensor);
        w.value = Format("%d", a.raw);
    }
    return w;
}

CEventWords WordTag(const CTagEvent& tag)
{
    return {"Tag", tag.text, Format("Id: %d", tag.id), Format("%d", tag.number), true};
}

bool WordListedEvent(const CTimelineSensors& sensors, const CTimelineEvent& event, CEventWords& words)
{
    // The first type that matches fills `words`; when none does, `words` keeps what it held.
    if (const auto* alarm = event.As<CAlarmEvent>()) words = WordAlarm(sensors, *alarm);
    else if (const auto* tag = event.As<CTagEvent>()) words = WordTag(*tag);
    else if (const auto* e = event.As<CInstrumentEvent>()) words = WordInstrumentEvent(sensors, *e);
    else if (const auto* b = event.As<CBumpEvent>()) words = WordInstrumentEvent(sensors, *b);
    else if (const auto* c = event.As<CCalibrationEvent>()) words = WordInstrumentEvent(sensors, *c);
    else return false;
    return true;
}

CStatusWords WordPower(const CPowerEvent& p)
{
    CStatusWords w;
    w.state = p.on ? "On" : "Off";
    // Modes 0 to 5 are strings 62450 to 62455; the power-on infos follow directly at 62456.
    w.mode = p.mode <= 5 ? StringOr(62450 + p.mode, "") : Format("Mode %d", p.mode);
    // Batteries count from 1, so 1 to 9 are strings 5120 to 5128.
    w.battery = p.battery >= 1 && p.battery <= 9 ? StringOr(5119 + p.battery, "") : Format("Battery %d", p.battery);
    w.volts = Format("%0#.2f", p.volts);
    w.hours = p.hours ? Format("%0#.2f", *p.hours) : std::string("N/A");
    const int d4 = p.info;
    if (p.on) {
        // The same info byte means different things by state: at power on 0 to 3 are strings and
        // 255 is left blank, at power off it is an error number.
        w.info = d4 <= 3 ? StringOr(62456 + d4, "") : d4 == 255 ? std::string() : Format("%d", d4);
    } else {
        switch (d4) {
        case 0: w.info = "No Errors"; break;
        case 241: w.info = "Battery Removed"; break;
        case 242: w.info = "Battery Shutdown"; break;
        case 243: w.info = "Power Supply Failure"; break;
        default: w.info = Format("Error %d", d4);
        }
    }
    return w;
}

CStatusWords WordStatus(int eventCode, const uint8_t* d) { return WordPower(PowerEventOf(eventCode, d)); }

std::string ReadingKindName(int kind)
{
    // Kinds 8 to 12 are strings 62466 to 62470.
    return kind >= 8 && kind <= 12 ? StringOr(62458 + kind, "") : Format("Reading %d", kind);
}

} // namespace vidi
