/*
 * Turns a JSON description into an instrument model whose answers are ready-made reply bytes keyed
 * by command, and finds the file that holds it. LoadProfile reads the text and hands it to
 * ParseProfile, which fills a local model: identity, options, sensors, response factors and then
 * logs. The logs come last because they need the sensor mask and the datalog options. Helpers
 * report bad input by throwing, and ParseProfile turns that into false and an error text. Many
 * absent keys get defaults, so a short profile still loads.
 */
#include "sim/profile.h"

#include "data/instrument_date.h"
#include "vidi/command_catalogue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#ifndef VIDI_SIM_PROFILE_DIR
// A relative path, resolved against the working directory, used when the build does not define its
// own.
#define VIDI_SIM_PROFILE_DIR "resources/sim"
#endif

namespace vidi::sim {
namespace {

using nlohmann::json;

// Keeps the low 8 bits of each number, so 300 becomes 44. An element that is not a number throws
// and so rejects the profile.
std::vector<uint8_t> ByteList(const json& j)
{
    std::vector<uint8_t> out;
    for (const json& b : j) out.push_back(static_cast<uint8_t>(b.get<int>()));
    return out;
}

// Writes exactly width bytes, cutting longer text and padding shorter, so that the fields after it
// keep their offsets. "SIM" in 8 bytes gets five pad characters.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width, char pad)
{
    for (size_t i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : pad));
}

// "2024-03-14" as a packed instrument date (high byte first).
void PutDate(std::vector<uint8_t>& out, const std::string& date)
{
    int y = 0, m = 0, d = 0;
    // Only the shape of three numbers is checked here; month and day go to the encoder as they
    // are.
    if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3) throw std::runtime_error("bad date '" + date + "'");
    const uint16_t packed = EncodePackedDate(y, m, d);
    out.push_back(static_cast<uint8_t>(packed >> 8));
    out.push_back(static_cast<uint8_t>(packed & 0xFF));
}

// Produces 13 bytes whatever the list length: the sensor number and four alarms of three bytes.
// Missing alarms become zero and disabled, and entries past the fourth are ignored.
std::vector<uint8_t> Alarms(int number, const json& list)
{
    // Each alarm: [type, raw set point, enabled, latching].
    std::vector<uint8_t> out{static_cast<uint8_t>(number)};
    for (size_t i = 0; i < 4; ++i) {
        const json a = i < list.size() ? list[i] : json::array({0, 0, false, false});
        const int raw = a.at(1).get<int>();
        out.push_back(static_cast<uint8_t>(a.at(0).get<int>()));
        // The set point has 14 bits because the top two carry the flags. Raw 300 (0x012C), enabled
        // and not latching, gives 0x41 0x2C.
        out.push_back(static_cast<uint8_t>(((raw >> 8) & 0x3F) | (a.at(2).get<bool>() ? 0x40 : 0) | (a.at(3).get<bool>() ? 0x80 : 0)));
        out.push_back(static_cast<uint8_t>(raw & 0xFF));
    }
    return out;
}

// Stores one reply per sensor command, each starting with the sensor number. If two entries share
// a number, the later one overwrites the earlier. Only number, gas and units are required; the
// rest have defaults.
void LoadSensor(CInstrumentModel& m, const json& s)
{
    const int n = s.at("number").get<int>();
    if (n < 1 || n > 5) throw std::runtime_error("sensor number outside 1..5");
    const uint8_t sn = static_cast<uint8_t>(n);
    std::vector<uint8_t> basics{sn};
    PutText(basics, s.at("gas").get<std::string>(), 4, '\0');
    PutText(basics, s.at("units").get<std::string>(), 4, '\0');
    const int fullScale = s.value("fullScale", 100);
    basics.push_back(static_cast<uint8_t>(s.value("resolution", 4)));
    basics.push_back(static_cast<uint8_t>(fullScale >> 8));
    basics.push_back(static_cast<uint8_t>(fullScale & 0xFF));
    basics.push_back(static_cast<uint8_t>(s.value("code", n)));
    m.sensorReads[{cmd::kReadSensorBasics, n}] = basics;
    m.sensorReads[{cmd::kReadAlarms, n}] = Alarms(n, s.value("alarms", json::array()));
    // Without its own default alarms a sensor reports its current ones, and without those four
    // empty ones.
    m.sensorReads[{cmd::kReadDefaultAlarms, n}] = Alarms(n, s.value("defaultAlarms", s.value("alarms", json::array())));

    std::vector<uint8_t> dates{sn};
    PutDate(dates, s.value("manufactured", "2024-01-15"));
    PutDate(dates, s.value("installed", "2024-02-01"));
    m.sensorReads[{cmd::kReadSensorDates, n}] = dates;
    std::vector<uint8_t> part{sn};
    const int partNumber = s.value("partNumber", 12345), serial = s.value("sensorSerial", 100000 + n);
    // Both numbers are sent as 24 bits, high byte first, so higher bits are dropped. Part 12345
    // becomes 00 30 39, and the default serial of sensor 1, 100001, becomes 01 86 A1.
    part.insert(part.end(), {static_cast<uint8_t>(partNumber >> 16), static_cast<uint8_t>(partNumber >> 8), static_cast<uint8_t>(partNumber),
                             static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial)});
    m.sensorReads[{cmd::kReadPartSerial, n}] = part;
    m.sensorReads[{cmd::kReadServiceTime, n}] = {sn, static_cast<uint8_t>(s.value("serviceTime", 0x82))};
    const json span = s.value("spanTimes", json::array({0x5A, 0x46}));
    m.sensorReads[{cmd::kReadSpanTimes, n}] = {sn, static_cast<uint8_t>(span.at(0).get<int>()), static_cast<uint8_t>(span.at(1).get<int>())};
    std::vector<uint8_t> cal{sn};
    PutDate(cal, s.value("lastZero", "2026-10-28"));
    PutDate(cal, s.value("lastCalibration", "2026-10-29"));
    m.sensorReads[{cmd::kReadCalibrationDates, n}] = cal;
}

// Takes a log either as literal frames or as a seed and count for the generator. Literal frames
// win when both are present, and a null description gives an empty log.
template <typename Frame>
std::vector<Frame> LoadLog(const json& j, uint8_t mask, uint8_t interval)
{
    std::vector<Frame> out;
    if (j.is_null()) return out;
    if (j.contains("frames")) {
        for (const json& f : j.at("frames")) {
            const std::vector<uint8_t> bytes = ByteList(f);
            // The zeroed frame pads a short byte list, and copy_n cuts a long one at the frame
            // size.
            Frame frame{};
            std::copy_n(bytes.begin(), std::min(bytes.size(), frame.size()), frame.begin());
            out.push_back(frame);
        }
        return out;
    }
    CLogPlan plan;
    plan.seed = j.value("seed", 1u);
    plan.sensorMask = mask;
    // An interval of 0 falls back to 4 quarter minutes, that is 60 s.
    plan.intervalQuarters = interval ? interval : 4;
    const int count = j.value("generate", 0);
    // The two generators return different vector types, so the choice must be made at compile
    // time; with an ordinary if, the other return would not compile.
    if constexpr (std::is_same_v<Frame, PeriodicFrame>) return GeneratePeriodicLog(plan, count);
    else return GenerateSessionLog(plan, count);
}

} // namespace

bool ParseProfile(const std::string& text, CProfile& out, std::string& error)
{
    try {
        const json j = json::parse(text);
        // Built apart from out, so an error anywhere up to the logs leaves the caller's model as
        // it was.
        CInstrumentModel m;
        const std::string cls = j.value("class", "U");
        m.replyClass = cls.empty() ? 'U' : cls[0]; // a profile that names no class answers as class 'U'
        m.id = static_cast<uint8_t>(j.value("id", 1));

        std::vector<uint8_t> ident;
        PutText(ident, j.value("name", "SIM"), 8, ' ');
        uint8_t mask = 0;
        // Sensor n sets bit n - 1, so sensors 1, 2 and 3 give 0x07. The mask is byte 8 of the
        // identify reply, with the serial in bytes 9 to 11.
        for (const json& s : j.value("sensors", json::array())) mask |= static_cast<uint8_t>(1 << (s.at("number").get<int>() - 1));
        ident.push_back(mask);
        const uint32_t serial = j.value("serial", 1u);
        ident.insert(ident.end(), {static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial)});
        m.reads[cmd::kIdentify] = ident;

        std::vector<uint8_t> model;
        PutText(model, j.value("model", "QUINTR"), 6, ' ');
        const json fw = j.value("firmware", json::array({4, 50}));
        model.push_back(static_cast<uint8_t>(fw.at(0).get<int>()));
        model.push_back(static_cast<uint8_t>(fw.at(1).get<int>()));
        m.reads[cmd::kReadModel] = model;

        struct Field {
            const char* key;
            uint16_t code;
        };
        const Field fields[] = {
            {"battery", cmd::kReadBattery},           {"generalOptions", cmd::kReadGeneralOptions},
            {"datalogOptions", cmd::kReadDatalogOptions}, {"displayOptions", cmd::kReadDisplayOptions},
            {"alarmTime", cmd::kReadAlarmTime},       {"instrumentLife", cmd::kReadInstrumentLife},
            {"calibrationDue", cmd::kReadCalibrationDue},
        };
        // The bytes are taken from the profile unchanged, without a length check. A key that is
        // left out gets no entry in reads.
        for (const Field& f : fields)
            if (j.contains(f.key)) m.reads[f.code] = ByteList(j.at(f.key));
        if (j.contains("backlight")) m.reads[cmd::kReadBacklight] = {static_cast<uint8_t>(j.at("backlight").get<int>())};

        for (const json& s : j.value("sensors", json::array())) LoadSensor(m, s);

        if (j.contains("responseFactors")) {
            const json& rf = j.at("responseFactors");
            const json entries = rf.value("entries", json::array());
            m.reads[cmd::kReadRFHeader] = {static_cast<uint8_t>(rf.value("revision", 1)), static_cast<uint8_t>(entries.size()),
                                           static_cast<uint8_t>(rf.value("defaultCount", 0))};
            for (size_t k = 0; k < entries.size(); ++k) {
                std::array<uint8_t, 15> e{};
                e[0] = static_cast<uint8_t>(k);
                const std::string name = entries[k].at("name").get<std::string>();
                for (size_t i = 0; i < 8; ++i) e[1 + i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
                const json factors = entries[k].at("factors");
                for (size_t f = 0; f < 3; ++f) {
                    // Factors are sent in hundredths. Rounding matters: 1.15 * 100 falls just
                    // below 115 in floating point and truncation would give 114, while lround
                    // gives 115, sent as 00 73.
                    const int v = static_cast<int>(std::lround(factors.at(f).get<double>() * 100));
                    e[9 + 2 * f] = static_cast<uint8_t>(v >> 8);
                    e[10 + 2 * f] = static_cast<uint8_t>(v & 0xFF);
                }
                m.rfEntries.push_back(e);
            }
        }

        const auto options = m.reads.find(cmd::kReadDatalogOptions);
        // The interval is the third byte of the datalog options, so this must run after the option
        // fields are stored. Without at least three bytes it is 4.
        const uint8_t interval = options != m.reads.end() && options->second.size() >= 3 ? options->second[2] : 4;
        m.periodic = LoadLog<PeriodicFrame>(j.value("periodic", json()), mask, interval);
        m.session = LoadLog<SessionFrame>(j.value("session", json()), mask, interval);

        out.model = std::move(m);
        out.faults.clear();
        for (const json& f : j.value("faults", json::array())) out.faults.push_back(f.get<std::string>());
        return true;
    } catch (const std::exception& e) {
        // Catches the JSON library's exceptions as well as the helpers' own, so malformed text,
        // wrong types and missing required keys all end here.
        error = e.what();
        return false;
    }
}

bool LoadProfile(const std::string& path, CProfile& out, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!ParseProfile(ss.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string ProfileDirectory()
{
    // An installed copy keeps the profiles in share/sentrova-vidi/sim beside its bin/;
    // a build uses those of the source tree.
    std::error_code error;
    // Linux provides this link to the running program. For /usr/bin/vidi-sim, going up twice gives
    // /usr, where share/ is looked for. The error code overload keeps a failed lookup from
    // throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "sentrova-vidi" / "sim";
        if (std::filesystem::is_directory(installed, error)) return installed.string();
    }
    return VIDI_SIM_PROFILE_DIR;
}

std::string ResolveProfile(const std::string& nameOrPath)
{
    struct stat st{};
    // An existing path wins over a profile name, so a file called classU in the working directory
    // hides the shipped profile. The path built otherwise is not checked here; LoadProfile reports
    // it if it cannot be read.
    if (::stat(nameOrPath.c_str(), &st) == 0) return nameOrPath;
    return ProfileDirectory() + "/" + nameOrPath + ".json";
}

} // namespace vidi::sim
