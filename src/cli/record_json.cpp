/*
 * Turns an instrument record into indented JSON that is passed to a callback in pieces. Small
 * helpers build a Json value for each part of the record, Dumped turns such a value into text at
 * the right indent, and CObjectWriter adds the keys, commas and braces around it. WriteRecordJson
 * drives them in a fixed order, so the member order of the output is the order of its calls.
 * Periodic items and sessions are built and written one at a time while the timeline is walked.
 */
#include "cli/record_json.h"

#include "data/format.h"
#include "data/timeline.h"
#include "document/partial_data.h"

#include <nlohmann/json.hpp>

namespace vidi::cli {
namespace {

using Json = nlohmann::ordered_json;

// A single-byte text as JSON: every byte above 0x7F is the Latin-1 character of that value.
Json Text(const std::string& bytes)
{
    std::string utf8;
    utf8.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Two-byte UTF-8: the top two bits go into the first byte and the low six into the
            // second. 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// `value` as it appears nested `depth` levels deep in a 2-space indented document (the
// first line carries no indent: it follows its key). Never throws on text: Text() made it
// valid UTF-8, and anything else is replaced rather than thrown.
std::string Dumped(const Json& value, int depth)
{
    const std::string text = value.dump(2, ' ', true, Json::error_handler_t::replace);
    // dump() indents as if the value stood at the left edge, so each following line is moved right
    // by two spaces per level. At depth 1 an inner member moves from column 2 to column 4 and the
    // closing brace from 0 to 2.
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\n') out += pad; // a newline never occurs inside a JSON string
    }
    return out;
}

// An invalid time becomes null, so a reader can tell it from a real date.
Json OleTime(const COleDateTime& t)
{
    if (!t.IsValid()) return nullptr;
    return t.Format("%Y-%m-%dT%H:%M:%S");
}

// A zero character gives an empty string; passed on as it is, it would appear as an escaped NUL.
Json ClassText(char c) { return Text(c ? std::string(1, c) : std::string()); }

// Two uppercase digits for each byte without separators, so the bytes 0x0A 0xFF give "0AFF" and no
// bytes give an empty string.
Json Hex(const uint8_t* data, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += Format("%02X", data[i]);
    return s;
}

Json General(const CGeneralData& g)
{
    Json installed = Json::array();
    // Only the first installedCount entries are in use; the array behind them can be longer.
    for (int i = 0; i < g.installedCount; ++i) installed.push_back(g.installed[static_cast<size_t>(i)]);
    // A brace list whose items are all pairs that start with a string becomes a JSON object,
    // otherwise an array. An item added here must keep the key and value form, or the whole list
    // changes its type.
    return Json{
        {"name", Text(g.name)},
        {"installedSensors", installed},
        {"serialNumber", g.serialNumber},
        {"serialText", Text(g.serialText)},
        {"modelCode", Text(g.modelCode)},
        {"family", g.family},
        {"modelName", Text(g.modelName)},
        {"firmware", g.firmware},
        {"firmwareText", Text(g.firmwareText)},
        {"batteryType", g.batteryType},
        {"batteryName", Text(g.batteryName)},
        {"batteryValue1", Text(g.batteryValue1Text)},
        {"batteryValue2", Text(g.batteryValue2Text)},
        {"backlightText", Text(g.backlightText)},
        {"backlightTime", g.backlightTime.Format("%H:%M:%S")},
        {"generalOptions",
         {{"operatingBeep", g.operatingBeep},
          {"freshAirSetup", g.freshAirSetup},
          {"sensorsAutoconfigure", g.sensorsAutoconfigure},
          {"askAlternateLanguages", g.askAlternateLanguages},
          {"autoCalibration", g.autoCalibration},
          {"fullCalibration", g.fullCalibration}}},
    };
}

// `slot` counts from 0 as in the record's array, and sensorNumber is the same position counted
// from 1. Slots without a sensor are written too, so readers must look at hasData.
Json Sensor(const CSensorData& s, int slot)
{
    Json alarms = Json::array();
    for (const CAlarmData& a : s.alarms) {
        alarms.push_back(Json{{"hasData", a.hasData},
                              {"typeCode", a.typeCode},
                              {"typeName", Text(a.typeName)},
                              {"value", a.value},
                              {"valueText", Text(a.valueText)},
                              {"enable", a.enable},
                              {"latch", a.latch}});
    }
    return Json{
        {"slot", slot},
        {"sensorNumber", slot + 1},
        {"hasData", s.hasData},
        {"gasName", Text(s.gasName)},
        {"units", Text(s.units)},
        {"resolution", s.resolution},
        {"fullScale", s.fullScale},
        {"fullScaleText", Text(s.fullScaleText)},
        {"sensorCode", s.sensorCode},
        {"partNumber", Text(s.partNumberText)},
        {"serialNumber", Text(s.serialNumberText)},
        {"manufactureDate", Text(s.manufactureDateText)},
        {"installationDate", Text(s.installationDateText)},
        {"lastCalibrationDate", Text(s.lastCalibrationDateText)},
        {"lastZeroDate", Text(s.lastZeroDateText)},
        {"serviceTime", Text(s.serviceTimeText)},
        {"spanTime1", Text(s.spanTime1Text)},
        {"spanTime2", Text(s.spanTime2Text)},
        {"alarms", alarms},
    };
}

// The logged counts of one value kind (peak or average) of the five sensors; null where absent.
Json Values(const CGasReading& reading, CSensorValue CSensorReading::*kind)
{
    Json out = Json::array();
    for (const CSensorReading& sensor : reading.sensors) {
        // `kind` is a pointer to member that selects the peak or the average, so one loop serves
        // both.
        const CSensorValue& v = sensor.*kind;
        // An absent value still takes its place as null, which keeps each position in the list
        // tied to the same sensor.
        out.push_back(v.present ? Json(v.raw) : Json(nullptr));
    }
    return out;
}

Json GasItem(const CGasReading& reading)
{
    // The "kind" member tells gas and atmospheric items apart, as both stand in the same list.
    return Json{{"time", IsoTime(reading.time)},
                {"kind", "gas"},
                {"peak", Values(reading, &CSensorReading::peak)},
                {"average", Values(reading, &CSensorReading::average)}};
}

Json AtmosphericItem(const CAtmosphericReading& a)
{
    return Json{{"time", IsoTime(a.time)}, {"kind", "atmospheric"}, {"pressure", a.pressure}, {"temperature", a.temperature}};
}

// `number` counts the events of all sessions from 1, in this order (`vidi incident --event`).
Json Event(const CTimelineEvent& e)
{
    // e.number is taken from the timeline and not counted here, so an event keeps its number
    // whichever session it is printed in.
    return Json{{"number", e.number},
                {"time", IsoTime(e.time)},
                {"code", Format("0x%02X", e.code)},
                {"data", Hex(e.bytes.data(), static_cast<size_t>(e.length))}};
}

Json Session(const CTimelineSession& s)
{
    // The events of one session are gathered in memory before it is written, so the largest single
    // session sets the memory needed here.
    Json events = Json::array();
    for (const CTimelineEvent& e : s.events) events.push_back(Event(e));
    return Json{{"start", IsoTime(s.start)}, {"end", IsoTime(s.end)}, {"shownInReport", s.shownInReport}, {"events", events}};
}

Json Buffers(const CSentrova& r)
{
    Json out = Json::object();
    // The order of this table is the order in the output, because the ordered JSON type keeps
    // insertion order.
    const std::pair<const char*, BufferId> names[] = {{"setup", BufferId::Setup},       {"general", BufferId::General},
                                                      {"sensor", BufferId::Sensor},     {"periodic", BufferId::Periodic},
                                                      {"session", BufferId::Session}};
    for (const auto& [name, id] : names)
        out[name] = Json{{"copies", r.Buffer(id).Count()}, {"bytes", r.Buffer(id).Total()}};
    return out;
}

// Writes `"key": value` members of one object, with the separators and indents between them.
class CObjectWriter {
public:
    // Keeps a reference to `out`, not a copy, so the function must outlive the writer. `depth` is
    // the level of the members: 1 for the outermost object, 2 for an object inside it.
    CObjectWriter(const std::function<void(std::string_view)>& out, int depth) : m_out(out), m_depth(depth) {}
    void Member(const char* key, const Json& value)
    {
        Key(key);
        m_out(Dumped(value, m_depth));
    }
    // A member whose array value is written element by element by `each`, which gets a
    // function to call with every element.
    template <typename Each>
    void ArrayMember(const char* key, Each each)
    {
        // The key goes out before `each` runs, so `each` must not write other members through this
        // writer; they would land inside the array.
        Key(key);
        bool first = true;
        const std::string pad(static_cast<size_t>(m_depth + 1) * 2, ' ');
        // The bracket opens with the first element and a comma comes before each later one, so the
        // number of elements need not be known in advance.
        each([&](const Json& element) {
            m_out(first ? "[\n" : ",\n");
            m_out(pad);
            m_out(Dumped(element, m_depth + 1));
            first = false;
        });
        // With no elements the bracket was never opened, so an empty pair is written on the line
        // of the key.
        m_out(first ? "[]" : "\n" + std::string(static_cast<size_t>(m_depth) * 2, ' ') + "]");
    }
    // The brace goes one level left of the members: column 0 at depth 1, column 2 at depth 2. At
    // least one member must come before it, because the opening brace is written with the first
    // key.
    void Close() { m_out("\n" + std::string(static_cast<size_t>(m_depth - 1) * 2, ' ') + "}"); }
    // Writes only the separator, indent and key. The caller must write exactly one value next,
    // before another Key or Close.
    void Key(const char* key)
    {
        m_out(m_first ? "{\n" : ",\n");
        m_first = false;
        m_out(std::string(static_cast<size_t>(m_depth) * 2, ' ') + "\"" + key + "\": ");
    }

private:
    const std::function<void(std::string_view)>& m_out;
    int m_depth;
    bool m_first = true;
};

} // namespace

std::string IsoTime(std::time_t t) { return FormatTime(t, "%Y-%m-%dT%H:%M:%S"); }

void WriteRecordJson(const CSentrova& r, const std::function<void(std::string_view)>& out)
{
    Json sensors = Json::array();
    // All five sensor slots are written, used or not, so an index in this array is also the
    // sensor's index in the gas readings.
    for (int i = 0; i < 5; ++i) sensors.push_back(Sensor(r.sensors[static_cast<size_t>(i)], i));
    Json flags = Json::array();
    // Each flag is a separate bit, so several names can appear at once; a complete record gives an
    // empty list.
    if (r.incompleteFlags & kIncompleteGeneral) flags.push_back("general");
    if (r.incompleteFlags & kIncompleteSession) flags.push_back("session");
    if (r.incompleteFlags & kIncompletePeriodic) flags.push_back("periodic");
    Json missing = Json::array();
    for (const std::string& what : MissingGeneralReplies(r)) missing.push_back(Text(what));

    CObjectWriter top(out, 1);
    top.Member("formatVersion", r.formatVersion);
    top.Member("class", ClassText(r.instrumentClass));
    top.Member("id", r.instrumentId);
    top.Member("lastTransferTime", OleTime(r.lastTransferTime));
    top.Member("incomplete", flags);
    top.Member("missingGeneralInformation", missing);
    top.Member("general", General(r.general));
    top.Member("sensors", sensors);
    top.Member("datalogOptions", Json{{"dataTagging", r.dataTagging},
                                      {"averageReadings", r.averageReadings},
                                      {"peakReadings", r.peakReadings},
                                      {"periodicInterval", r.periodicInterval}});
    top.Member("displayOptions", Json{{"displayPeak", r.displayPeak},
                                      {"displaySTEL", r.displaySTEL},
                                      {"displayTWA", r.displayTWA},
                                      {"showAlarmsAtPowerOn", r.showAlarmsAtPowerOn},
                                      {"disableAlarms", r.disableAlarms},
                                      {"promptAlarmDisable", r.promptAlarmDisable},
                                      {"vibratorOn", r.vibratorOn},
                                      {"hornOn", r.hornOn},
                                      {"ledsOn", r.ledsOn}});
    top.Member("counters",
               Json{{"alarmHours", r.alarmHours},
                    {"instrumentLife", {{"value", r.lifeValue}, {"inMonths", r.lifeInMonths}, {"exceeded", r.lifeExceeded}}},
                    {"calibrationDue", {{"on", r.calibrationDueOn}, {"daysPerCalibration", r.daysPerCalibration}}}});
    top.Member("responseFactors", Json{{"revision", r.rf.revision},
                                       {"totalCount", r.rf.totalCount},
                                       {"defaultCount", r.rf.defaultCount},
                                       {"loaded", r.rf.loaded}});
    // Built once and used for both the periodic items and the sessions below, so the two parts
    // describe the same view of the logs.
    const CTimeline timeline = BuildTimeline(r);
    // The value of this key comes from a second writer on the same output. It must be closed
    // before `top` writes again, or the next key would land inside the inner object.
    top.Key("periodic");
    {
        CObjectWriter periodic(out, 2);
        periodic.Member("readingCount", static_cast<int>(timeline.readings.size()));
        periodic.Member("atmosphericCount", static_cast<int>(timeline.atmospherics.size()));
        periodic.ArrayMember("items", [&](const auto& element) {
            // Both kinds of reading go into one list in the order in which VisitPeriodic calls
            // back; nothing is sorted here.
            timeline.VisitPeriodic([&](const CGasReading& g) { element(GasItem(g)); },
                                   [&](const CAtmosphericReading& a) { element(AtmosphericItem(a)); });
        });
        periodic.Close();
    }
    top.Member("sessionEventCount", r.sdl.EventCount());
    top.ArrayMember("sessions", [&](const auto& element) {
        for (const CTimelineSession& s : timeline.sessions) element(Session(s));
    });
    top.Member("buffers", Buffers(r));
    top.Close();
    // Ends the text with a newline after the closing brace, which Close does not write.
    out("\n");
}

} // namespace vidi::cli
