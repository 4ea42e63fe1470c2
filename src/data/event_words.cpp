#include "views/datalog/session_wording.h"

#include "data/format.h"
#include "data/string_table.h"

namespace vidi::views {

std::string StringOr(int id, const std::string& fallback)
{
    const char* s = LoadString(id);
    return s ? std::string(s) : fallback;
}

std::string HexByte(int b) { return b == 0 ? std::string("0x00") : Format("%#.2x", b); }

namespace {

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
    const int id = firstId + detail;
    return id <= lastId ? StringOr(id, HexByte(detail)) : HexByte(detail);
}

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

CEventWords WordEvent(const CSentrova& record, uint8_t d0, uint8_t d1)
{
    for (const CEventRule& rule : kEventRules) {
        if (rule.kind != d0) continue;
        CEventWords w;
        w.type = rule.type;
        switch (rule.code) {
        case Code::Fixed: w.code = rule.fixed; break;
        case Code::Table: w.code = TableString(rule.firstId, LastIdOf(rule.firstId), d1); break;
        case Code::CalibrationFix:
            w.code = d1 == 4 ? std::string("Calibration Zero Fail")
                             : (d1 >= 1 ? TableString(rule.firstId, LastIdOf(rule.firstId), d1) : HexByte(d1));
            break;
        case Code::Bump: w.code = d1 == 0 ? "Fail" : "Pass"; break;
        case Code::Error: w.code = Format("%#.2x", int(d1)); break;
        }
        if (rule.location) {
            w.hasLocation = true;
            w.location = record.SensorLabel(int(d1) - 1);
        }
        return w;
    }
    return {HexByte(d0), HexByte(d1), {}, false};
}

CStatusWords WordStatus(int eventCode, const uint8_t* d)
{
    CStatusWords w;
    w.state = eventCode == 0x10 ? "On" : "Off";
    w.mode = d[0] <= 5 ? StringOr(62450 + d[0], "") : Format("Mode %d", int(d[0]));
    w.battery = d[1] >= 1 && d[1] <= 9 ? StringOr(5119 + d[1], "") : Format("Battery %d", int(d[1]));
    w.volts = Format("%0#.2f", d[2] / 10.0);
    w.hours = d[3] == 255 ? std::string("N/A") : Format("%0#.2f", d[3] / 10.0);
    const int d4 = d[4];
    if (eventCode == 0x10) {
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

std::string ReadingKindName(int kind)
{
    return kind >= 8 && kind <= 12 ? StringOr(62458 + kind, "") : Format("Reading %d", kind);
}

std::string TagText(const uint8_t* text)
{
    std::string out;
    for (int i = 0; i < 10 && text[i] >= 0x20 && text[i] < 0x7F; ++i) out += static_cast<char>(text[i]);
    return out;
}

std::string InstrumentLifeText(const CSentrova& r)
{
    if (r.lifeExceeded) return Format(r.lifeInMonths ? "Instrument Life: +%d Months" : "Instrument Life: +%d Days", r.lifeValue);
    return Format(r.lifeInMonths ? "Instrument Life: %d Months" : "Instrument Life: %d Days", r.lifeValue);
}

} // namespace vidi::views
