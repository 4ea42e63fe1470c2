/*
 * Converts instrument settings to JSON and back. Reading takes two steps: ParseSettingsJson turns
 * bytes into a JSON value while CDuplicateKeys watches the parser for repeated keys, then
 * SettingsFromJson lets CReader check that value member by member. Mistakes in the content do not
 * stop the reading: they are added to a shared list of problems, each with the path of the item,
 * so one pass can report many. The option groups and their value types come from the option item
 * table, which both directions use.
 */
#include "cli/settings_json.h"

#include "data/format.h"
#include "data/string_table.h"
#include "settings/option_items.h"

#include <climits>
#include <cmath>
#include <optional>
#include <set>

namespace vidi::cli {

using nlohmann::json;
using nlohmann::ordered_json;
using settings::CSettingValue;
using settings::SettingKind;

namespace {

// A whole number without ".0", as a user would write it.
ordered_json Number(double v)
{
    // 10.0 is written as 10 and 0.5 stays 0.5. Below 1e15 a double holds whole numbers exactly and
    // fits a long long. Infinity fails the limit and NaN fails the comparison, so neither reaches
    // the cast.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
    return v;
}

ordered_json ValueJson(const CSettingValue& v)
{
    switch (v.kind) {
    case SettingKind::Flag: return v.flag;
    case SettingKind::Number: return v.number;
    case SettingKind::Text: return v.text;
    }
    return nullptr;
}

// The groups of option items, in the order of the item table.
std::vector<std::string> Groups()
{
    std::vector<std::string> groups;
    // Compares only with the last group added, which relies on the items of a group standing next
    // to each other in the table.
    for (const settings::COptionItem& item : settings::OptionItems())
        if (groups.empty() || groups.back() != item.group) groups.push_back(item.group);
    return groups;
}

// A whole number within [low, high], read without narrowing first: a number that would wrap
// when narrowed (4294967297 as an int is 1) is out of range like any other.
std::optional<long> WholeNumber(const json& v, long low, long high)
{
    // Must come before the signed case: the library calls unsigned numbers integers too, and
    // reading a huge one as int64_t would wrap it to a negative number.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // A negative `high` is ruled out first, since it would turn into a huge value when cast to
        // unsigned. After these tests the cast to long loses nothing.
        if (high < 0 || u > static_cast<uint64_t>(high) || static_cast<long>(u) < low) return std::nullopt;
        return static_cast<long>(u);
    }
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n < low || n > high) return std::nullopt;
        return static_cast<long>(n);
    }
    // Anything else is refused, including 5.0, which the parser stores as a floating-point number.
    return std::nullopt;
}

// Follows the parser through nested objects and arrays and names every key that an object
// holds twice ("source.class", "sensors[0].gas").
class CDuplicateKeys {
public:
    explicit CDuplicateKeys(std::vector<std::string>& problems) : m_problems(problems) {}

    // Must run during parsing: the finished JSON object holds a key only once, so a repeat can no
    // longer be seen there. It returns true for every event, which tells the parser to keep the
    // value.
    bool Event(json::parse_event_t event, const json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            // A container is itself an element of an enclosing array, so it is counted there
            // before its own level is pushed.
            StartValue();
            // The index starts at -1 because StartValue raises it before an element is read, which
            // makes the first element 0.
            m_levels.push_back({event == json::parse_event_t::array_start, -1, {}, {}});
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            if (!m_levels.empty()) m_levels.pop_back();
            break;
        case json::parse_event_t::key:
            if (!m_levels.empty() && parsed.is_string()) {
                CLevel& level = m_levels.back();
                // The key is stored before the check so that Path() ends with it. A key given
                // three times is reported twice.
                level.key = parsed.get<std::string>();
                if (!level.keys.insert(level.key).second) m_problems.push_back(Path() + ": given twice");
            }
            break;
        case json::parse_event_t::value: StartValue(); break;
        }
        return true;
    }

private:
    struct CLevel {
        bool array;
        int index; // the element of an array being read
        std::set<std::string> keys;
        std::string key; // the member of an object being read
    };

    void StartValue()
    {
        // Only arrays count their values; inside an object the current key already marks the
        // place.
        if (!m_levels.empty() && m_levels.back().array) ++m_levels.back().index;
    }

    // Joins the open levels from the outside in. With the levels object "sensors", array index 0
    // and object "gas" it gives "sensors[0].gas".
    std::string Path() const
    {
        std::string path;
        for (const CLevel& level : m_levels) {
            if (level.array) path += Format("[%d]", level.index);
            else path += (path.empty() ? "" : ".") + level.key;
        }
        return path;
    }

    std::vector<std::string>& m_problems;
    std::vector<CLevel> m_levels;
};

// Reads the settings and collects problems instead of stopping at the first. Parts that fail are
// left out of the result, so it is complete only if no problem was added.
class CReader {
public:
    explicit CReader(std::vector<std::string>& problems) : m_problems(problems) {}

    settings::CInstrumentSettings Read(const json& j)
    {
        settings::CInstrumentSettings s;
        if (!j.is_object()) {
            Problem("(file)", "the settings must be a JSON object");
            return s;
        }
        const std::vector<std::string> groups = Groups();
        for (const auto& [key, value] : j.items()) {
            if (key == "settingsFormat") {
                // With the same low and high limit, exactly one format number passes.
                if (!WholeNumber(value, kSettingsFormat, kSettingsFormat))
                    Problem(key, Format("this program reads settings format %d", kSettingsFormat));
            } else if (key == "source") {
                ReadSource(value, s);
            } else if (key == "sensors") {
                ReadSensors(value, s);
            } else if (key == "responseFactors") {
                ReadRF(value, s);
            } else if (std::find(groups.begin(), groups.end(), key) != groups.end()) {
                ReadGroup(key, value, s);
            } else {
                Problem(key, "not a setting");
            }
        }
        // Only a missing "source" is reported here; one that is present but wrong was already
        // reported by ReadSource.
        if (!j.contains("source")) Problem("source.class", "missing: the class of the instrument the settings are for");
        return s;
    }

private:
    void Problem(const std::string& item, const std::string& why) { m_problems.push_back(item + ": " + why); }

    // Only the class is taken from the source; the other members are not looked at.
    void ReadSource(const json& v, settings::CInstrumentSettings& s)
    {
        if (!v.is_object()) return Problem("source", "must be an object");
        auto c = v.find("class");
        if (c == v.end() || !c->is_string() || c->get<std::string>().size() != 1)
            return Problem("source.class", "must be the instrument class: \"3\", \"4\", \"D\" or \"U\"");
        s.instrumentClass = c->get<std::string>()[0];
    }

    void ReadGroup(const std::string& group, const json& v, settings::CInstrumentSettings& s)
    {
        if (!v.is_object()) return Problem(group, "must be an object");
        for (const auto& [key, value] : v.items()) {
            const std::string path = group + "." + key;
            // Options are found by group and key joined with a dot, and the same path is the key
            // in s.options. The table entry then decides which JSON type is accepted.
            const settings::COptionItem* item = settings::FindOptionItem(path);
            if (!item) {
                Problem(path, "not a setting");
                continue;
            }
            switch (item->kind) {
            case SettingKind::Flag:
                if (!value.is_boolean()) Problem(path, "must be true or false");
                else s.options[path] = CSettingValue::Flag(value.get<bool>());
                break;
            case SettingKind::Number:
                // The type is tested before the range to give each mistake its own message: 1.5 is
                // not a whole number, while 4294967296 is one that is out of range.
                if (!value.is_number_integer()) Problem(path, "must be a whole number");
                else if (auto n = WholeNumber(value, INT_MIN, INT_MAX)) s.options[path] = CSettingValue::Number(*n);
                else Problem(path, value.dump() + " is out of range");
                break;
            case SettingKind::Text:
                if (!value.is_string()) Problem(path, "must be a text");
                else s.options[path] = CSettingValue::Text(value.get<std::string>());
                break;
            }
        }
    }

    void ReadSensors(const json& v, settings::CInstrumentSettings& s)
    {
        if (!v.is_array()) return Problem("sensors", "must be a list");
        for (size_t i = 0; i < v.size(); ++i) {
            const json& e = v[i];
            // Until the sensor number is known the entry is named by its position from 0. After
            // that the name uses the number, so the first entry with sensor 3 is "sensors[0]" at
            // first and "sensors.3" later.
            std::string who = Format("sensors[%d]", static_cast<int>(i));
            if (!e.is_object()) {
                Problem(who, "must be an object");
                continue;
            }
            settings::CSensorSetting out;
            auto n = e.find("sensor");
            auto gas = e.find("gas");
            // A missing number and one outside 1 to 5 both end up empty and share one message.
            const std::optional<long> number = n == e.end() ? std::nullopt : WholeNumber(*n, 1, 5);
            if (!number) {
                Problem(who + ".sensor", "must be the sensor number, 1 to 5");
                continue;
            }
            out.sensor = static_cast<int>(*number);
            who = Format("sensors.%d", out.sensor);
            if (gas == e.end() || !gas->is_string()) {
                Problem(who + ".gas", "must be the sensor's gas name");
                continue;
            }
            out.gas = gas->get<std::string>();
            // An unknown key is reported, but the entry is still read, so mistakes in its alarms
            // show up in the same run.
            for (const auto& [key, value] : e.items())
                if (key != "sensor" && key != "gas" && key != "alarms") Problem(who + "." + key, "not a setting");
            auto alarms = e.find("alarms");
            if (alarms != e.end()) {
                if (!alarms->is_array() || alarms->size() > 4) {
                    Problem(who + ".alarms", "must be a list of at most four alarms");
                    continue;
                }
                // The place in the list says which alarm is meant, so an entry is added for each
                // element, even for null. Leaving one out would move the later alarms to the wrong
                // place.
                for (size_t j = 0; j < alarms->size(); ++j)
                    out.alarms.push_back(ReadAlarm(Format("%s.alarm%d", who.c_str(), static_cast<int>(j + 1)), (*alarms)[j]));
            }
            s.sensors.push_back(std::move(out));
        }
    }

    settings::CAlarmSetting ReadAlarm(const std::string& who, const json& a)
    {
        // The fields start unset and stay so unless the file gives a valid value, which keeps "not
        // given" apart from zero or false.
        settings::CAlarmSetting out;
        if (a.is_null()) return out; // an alarm left as it is
        if (!a.is_object()) {
            Problem(who, "must be an object (or null to leave the alarm as it is)");
            return out;
        }
        for (const auto& [key, value] : a.items()) {
            if (key == "type") {
                // Types are accepted by name only. A number or another JSON type becomes -1 and
                // gets the same message as an unknown name.
                const int code = value.is_string() ? settings::AlarmTypeCode(value.get<std::string>()) : -1;
                if (code < 0) Problem(who + ".type", "must be one of None, Exposure Warning, Exposure Alarm, TWA, STEL, "
                                                     "Deficiency Warning, Deficiency Alarm");
                else out.typeCode = code;
            } else if (key == "value") {
                if (!value.is_number() || !std::isfinite(value.get<double>())) Problem(who + ".value", "must be a number");
                else out.value = value.get<double>();
            } else if (key == "enabled" || key == "latching") {
                if (!value.is_boolean()) Problem(who + "." + key, "must be true or false");
                else (key == "enabled" ? out.enable : out.latch) = value.get<bool>();
            } else {
                Problem(who + "." + key, "not a setting");
            }
        }
        return out;
    }

    // All or nothing: the table is stored only if each part of it is valid, unlike options and
    // sensors, where the good parts are kept.
    void ReadRF(const json& v, settings::CInstrumentSettings& s)
    {
        const std::string who = "responseFactors";
        if (!v.is_object()) return Problem(who, "must be an object");
        settings::CRFSettings rf;
        bool good = true;
        for (const auto& [key, value] : v.items()) {
            if (key == "revision" || key == "defaultCount") {
                const std::optional<long> n = WholeNumber(value, 0, 255);
                if (!n) {
                    Problem(who + "." + key, "must be a whole number from 0 to 255");
                    good = false;
                } else {
                    (key == "revision" ? rf.revision : rf.defaultCount) = static_cast<int>(*n);
                }
            } else if (key == "entries") {
                // The call stands on the left of && so that the entries are checked even after an
                // earlier mistake; the other way round their problems would go unreported.
                good = ReadRFEntries(value, rf) && good;
            } else {
                Problem(who + "." + key, "not a setting");
                good = false;
            }
        }
        // All three members are required, because a table without one of them could not be stored
        // whole.
        for (const char* key : {"revision", "defaultCount", "entries"})
            if (!v.contains(key)) {
                Problem(who + "." + key, "missing");
                good = false;
            }
        if (good) s.responseFactors = std::move(rf);
    }

    bool ReadRFEntries(const json& v, settings::CRFSettings& rf)
    {
        if (!v.is_array() || v.size() > static_cast<size_t>(kMaxRFEntries)) {
            Problem("responseFactors.entries", Format("must be a list of at most %d entries", kMaxRFEntries));
            return false;
        }
        bool good = true;
        for (size_t i = 0; i < v.size(); ++i) {
            // Entries are named from 1 in messages, so the first one is
            // "responseFactors.entries.1".
            const std::string who = Format("responseFactors.entries.%d", static_cast<int>(i + 1));
            const json& e = v[i];
            settings::CRFSetting out;
            auto name = e.is_object() ? e.find("name") : e.end();
            auto factors = e.is_object() ? e.find("factors") : e.end();
            // Exactly two members, both found by name, leaves no room for an unknown key. The
            // order of the tests matters: the iterators must be checked against end() before they
            // are used.
            bool ok = e.is_object() && e.size() == 2 && name != e.end() && name->is_string() && factors != e.end() &&
                      factors->is_array() && factors->size() == 3;
            if (ok)
                for (size_t lamp = 0; lamp < 3; ++lamp) {
                    const json& f = (*factors)[lamp];
                    // Once `ok` is false the later tests are skipped, so get<double>() is not
                    // called on a value that is no number, which would throw.
                    ok = ok && f.is_number() && std::isfinite(f.get<double>());
                    if (ok) out.factors[lamp] = f.get<double>();
                }
            if (!ok) {
                Problem(who, "must be {\"name\": TEXT, \"factors\": [9.8 eV, 10.6 eV, 11.7 eV]}");
                good = false;
                // Goes on with the next entry to report further mistakes; the false result already
                // keeps the table from being stored.
                continue;
            }
            out.name = name->get<std::string>();
            rf.entries.push_back(std::move(out));
        }
        return good;
    }

    std::vector<std::string>& m_problems;
};

} // namespace

// Writes the form that SettingsFromJson reads. The ordered JSON type keeps members in the order
// they are added here, so the statements set the layout of the file.
ordered_json SettingsToJson(const settings::CInstrumentSettings& s, const CSentrova& r)
{
    ordered_json j;
    j["settingsFormat"] = kSettingsFormat;
    j["source"] = {{"class", std::string(1, r.instrumentClass)},
                   {"family", FamilyName(r.general.family)},
                   {"model", r.general.modelCode},
                   {"serial", r.general.serialText},
                   {"firmware", r.general.firmwareText}};
    for (const settings::COptionItem& item : settings::OptionItems()) {
        // Options that the settings do not hold are left out. The group object appears with its
        // first option, so a group without any is missing from the output.
        auto it = s.options.find(item.Path());
        if (it != s.options.end()) j[item.group][item.key] = ValueJson(it->second);
    }
    j["sensors"] = ordered_json::array();
    for (const settings::CSensorSetting& sensor : s.sensors) {
        ordered_json out;
        out["sensor"] = sensor.sensor;
        out["gas"] = sensor.gas;
        out["alarms"] = ordered_json::array();
        for (const settings::CAlarmSetting& a : sensor.alarms) {
            // Starts as JSON null and becomes an object with the first field set. An alarm with no
            // field set is thus written as null, which ReadAlarm takes as "leave as it is".
            ordered_json alarm;
            // The code is used as an offset from the first string id, so the seven names must have
            // consecutive ids in code order: code 2 gives the third name. A code outside 0 to 6 is
            // left out.
            if (a.typeCode && *a.typeCode >= 0 && *a.typeCode <= 6) alarm["type"] = LoadString(ids::kAlarmTypeNone + *a.typeCode);
            if (a.value) alarm["value"] = Number(*a.value);
            if (a.enable) alarm["enabled"] = *a.enable;
            if (a.latch) alarm["latching"] = *a.latch;
            out["alarms"].push_back(alarm);
        }
        j["sensors"].push_back(out);
    }
    if (s.responseFactors) {
        const settings::CRFSettings& rf = *s.responseFactors;
        ordered_json out;
        out["revision"] = rf.revision;
        out["defaultCount"] = rf.defaultCount;
        out["entries"] = ordered_json::array();
        // In the statement below the outer braces form an object because each pair starts with a
        // string, while the three bare numbers form an array.
        for (const settings::CRFSetting& e : rf.entries)
            out["entries"].push_back({{"name", e.name}, {"factors", {Number(e.factors[0]), Number(e.factors[1]), Number(e.factors[2])}}});
        j["responseFactors"] = out;
    }
    return j;
}

bool ParseSettingsJson(const std::vector<uint8_t>& bytes, json& out, std::vector<std::string>& problems)
{
    CDuplicateKeys keys(problems);
    // The list may already hold problems from the caller, so success is judged by whether it has
    // grown.
    const size_t before = problems.size();
    // The final false turns exceptions off: bad syntax gives a discarded value instead. In that
    // case the function returns false without adding a message, so callers must report the syntax
    // error themselves.
    out = json::parse(
        bytes.begin(), bytes.end(), [&keys](int, json::parse_event_t event, json& parsed) { return keys.Event(event, parsed); },
        false);
    return !out.is_discarded() && problems.size() == before;
}

// Takes the value from ParseSettingsJson. Problems are appended to the list, and callers must
// check it before they use the returned settings.
settings::CInstrumentSettings SettingsFromJson(const json& j, std::vector<std::string>& problems)
{
    return CReader(problems).Read(j);
}

} // namespace vidi::cli
