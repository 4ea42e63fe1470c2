#include "cli/record_json.h"

#include "data/format.h"

namespace vidi::cli {
namespace {

using Json = nlohmann::ordered_json;

Json OleTime(const COleDateTime& t)
{
    if (!t.IsValid()) return nullptr;
    return t.Format("%Y-%m-%dT%H:%M:%S");
}

std::string ClassText(char c) { return c ? std::string(1, c) : std::string(); }

Json Hex(const uint8_t* data, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += Format("%02X", data[i]);
    return s;
}

Json General(const CGeneralData& g)
{
    Json installed = Json::array();
    for (int i = 0; i < g.installedCount; ++i) installed.push_back(g.installed[static_cast<size_t>(i)]);
    return Json{
        {"name", g.name},
        {"installedSensors", installed},
        {"serialNumber", g.serialNumber},
        {"serialText", g.serialText},
        {"modelCode", g.modelCode},
        {"family", g.family},
        {"modelName", g.modelName},
        {"firmware", g.firmware},
        {"firmwareText", g.firmwareText},
        {"batteryType", g.batteryType},
        {"batteryName", g.batteryName},
        {"batteryValue1", g.batteryValue1Text},
        {"batteryValue2", g.batteryValue2Text},
        {"backlightText", g.backlightText},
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

Json Sensor(const CSensorData& s, int slot)
{
    Json alarms = Json::array();
    for (const CAlarmData& a : s.alarms) {
        alarms.push_back(Json{{"hasData", a.hasData},
                              {"typeCode", a.typeCode},
                              {"typeName", a.typeName},
                              {"value", a.value},
                              {"valueText", a.valueText},
                              {"enable", a.enable},
                              {"latch", a.latch}});
    }
    return Json{
        {"slot", slot},
        {"sensorNumber", slot + 1},
        {"hasData", s.hasData},
        {"gasName", s.gasName},
        {"units", s.units},
        {"resolution", s.resolution},
        {"fullScale", s.fullScale},
        {"fullScaleText", s.fullScaleText},
        {"sensorCode", s.sensorCode},
        {"partNumber", s.partNumberText},
        {"serialNumber", s.serialNumberText},
        {"manufactureDate", s.manufactureDateText},
        {"installationDate", s.installationDateText},
        {"lastCalibrationDate", s.lastCalibrationDateText},
        {"lastZeroDate", s.lastZeroDateText},
        {"serviceTime", s.serviceTimeText},
        {"spanTime1", s.spanTime1Text},
        {"spanTime2", s.spanTime2Text},
        {"alarms", alarms},
    };
}

Json Values(const std::array<int32_t, 5>& values, const std::array<bool, 5>& present)
{
    Json out = Json::array();
    for (size_t i = 0; i < 5; ++i) out.push_back(present[i] ? Json(values[i]) : Json(nullptr));
    return out;
}

Json Periodic(const CPDL& pdl)
{
    Json items = Json::array();
    for (const CPeriodicItem& item : pdl.Items()) {
        if (item.kind == CPeriodicItem::kGas)
            items.push_back(Json{{"time", IsoTime(item.time)},
                                 {"kind", "gas"},
                                 {"peak", Values(item.gas.peak, item.gas.peakPresent)},
                                 {"average", Values(item.gas.average, item.gas.averagePresent)}});
        else
            items.push_back(Json{{"time", IsoTime(item.time)},
                                 {"kind", "atmospheric"},
                                 {"pressure", item.atmospheric.pressure},
                                 {"temperature", item.atmospheric.temperature}});
    }
    return Json{{"readingCount", pdl.ReadingCount()}, {"atmosphericCount", pdl.AtmosphericCount()}, {"items", items}};
}

Json Event(const CSessionEvent& e)
{
    return Json{{"time", IsoTime(e.time)},
                {"code", Format("0x%02X", e.kind)},
                {"data", Hex(e.data.data(), static_cast<size_t>(e.dataLength))}};
}

Json Sessions(const CSentrova& r)
{
    Json sessions = Json::array();
    for (const CSessionItem& s : r.Sessions()) {
        Json events = Json::array();
        for (const CSessionEvent& e : s.events) events.push_back(Event(e));
        sessions.push_back(Json{{"start", IsoTime(s.startTime)},
                                {"end", IsoTime(s.endTime)},
                                {"shownInReport", s.shownInReport},
                                {"events", events}});
    }
    return sessions;
}

Json Buffers(const CSentrova& r)
{
    Json out = Json::object();
    const std::pair<const char*, BufferId> names[] = {{"setup", BufferId::Setup},       {"general", BufferId::General},
                                                      {"sensor", BufferId::Sensor},     {"periodic", BufferId::Periodic},
                                                      {"session", BufferId::Session}};
    for (const auto& [name, id] : names)
        out[name] = Json{{"copies", r.Buffer(id).Count()}, {"bytes", r.Buffer(id).Total()}};
    return out;
}

} // namespace

std::string IsoTime(std::time_t t) { return FormatTime(t, "%Y-%m-%dT%H:%M:%S"); }

Json RecordToJson(const CSentrova& r)
{
    Json sensors = Json::array();
    for (int i = 0; i < 5; ++i) sensors.push_back(Sensor(r.sensors[static_cast<size_t>(i)], i));
    Json flags = Json::array();
    if (r.incompleteFlags & kIncompleteGeneral) flags.push_back("general");
    if (r.incompleteFlags & kIncompleteSession) flags.push_back("session");
    if (r.incompleteFlags & kIncompletePeriodic) flags.push_back("periodic");
    return Json{
        {"formatVersion", r.formatVersion},
        {"class", ClassText(r.instrumentClass)},
        {"id", r.instrumentId},
        {"lastTransferTime", OleTime(r.lastTransferTime)},
        {"incomplete", flags},
        {"general", General(r.general)},
        {"sensors", sensors},
        {"datalogOptions",
         {{"dataTagging", r.dataTagging},
          {"averageReadings", r.averageReadings},
          {"peakReadings", r.peakReadings},
          {"periodicInterval", r.periodicInterval}}},
        {"displayOptions",
         {{"displayPeak", r.displayPeak},
          {"displaySTEL", r.displaySTEL},
          {"displayTWA", r.displayTWA},
          {"showAlarmsAtPowerOn", r.showAlarmsAtPowerOn},
          {"disableAlarms", r.disableAlarms},
          {"promptAlarmDisable", r.promptAlarmDisable},
          {"vibratorOn", r.vibratorOn},
          {"hornOn", r.hornOn},
          {"ledsOn", r.ledsOn}}},
        {"counters",
         {{"alarmHours", r.alarmHours},
          {"instrumentLife", {{"value", r.lifeValue}, {"inMonths", r.lifeInMonths}, {"exceeded", r.lifeExceeded}}},
          {"calibrationDue", {{"on", r.calibrationDueOn}, {"daysPerCalibration", r.daysPerCalibration}}}}},
        {"responseFactors",
         {{"revision", r.rf.revision},
          {"totalCount", r.rf.totalCount},
          {"defaultCount", r.rf.defaultCount},
          {"loaded", r.rf.loaded}}},
        {"periodic", Periodic(r.pdl)},
        {"sessionEventCount", r.sdl.EventCount()},
        {"sessions", Sessions(r)},
        {"buffers", Buffers(r)},
    };
}

} // namespace vidi::cli
