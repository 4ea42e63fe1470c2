#include "views/alarm_chart/alarm_grid.h"

#include "data/format.h"
#include "data/string_table.h"
#include "grid/layouts.h"
#include "views/alarm_chart/rf_grid.h"
#include "views/instrument/page_rules.h"

#include <cstdlib>

namespace vidi::views {

using grid::CCellStyle;
using grid::Control;

namespace {

constexpr int kFirstAlarmRow = 4;
constexpr const char* kWhole = "Enter a value between %0.f and %0.f";
constexpr const char* kTwoDecimal = "Enter a value between %0#.2f and %0#.2f";

// Gas-specific ranges of classes '3' and '4' (names compared without regard to case).
struct CGasRange {
    char instrumentClass;
    const char* gas;
    double low, high;
    const char* format;
};
constexpr CGasRange kGasRanges[] = {
    {'3', "O2", 5, 24.5, "Enter a value between %0.1f and %0.1f"},
    {'3', "H2S", 5, 75, kWhole},
    {'3', "CO", 25, 450, kWhole},
    {'4', "O2", 5, 24.5, "Enter a value between %0.1f and %0.1f"},
    {'4', "H2S", 5, 175, kWhole},
    {'4', "CO", 20, 1450, kWhole},
    {'4', "CO+", 20, 1450, kWhole},
    {'4', "NH3", 15, 75, kWhole},
    {'4', "HCN", 4.5, 20, kWhole},
    {'4', "O2+", 5, 24.5, kWhole},
    {'4', "CLO2", 0.1, 0.75, kWhole},
    {'4', "O3", 0.1, 0.75, kWhole},
    {'4', "PH3", 0.3, 3.75, kWhole},
    {'4', "SO2", 2, 17.5, kWhole},
    {'4', "NO2", 2, 17.5, kWhole},
    {'4', "CL2", 0.5, 17.5, kWhole},
};

double DefaultHigh(const CSentrova& rec, int slot, const CAlarmBuffer& buffer, bool withRF)
{
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const int family = rec.general.family;
    if (rec.instrumentClass == 'D') {
        if (withRF && family == kDuvane && slot == 4) return 1500;
        if (family == kBelmora || family == kDuvane) return slot == 0 ? 60 : s.fullScale;
    }
    const double fourth = buffer[static_cast<size_t>(4 * slot + 3)].value;
    return fourth > 0 ? fourth : s.fullScale;
}

bool IsOxygen(const CSensorData& s) { return EqualsNoCase(s.gasName, "O2"); }

void SetControl(grid::CGrid& g, int r, int c, Control control, bool enabled, const std::string& tooltip = {})
{
    g.ModifyStyle(r, c, [&](CCellStyle& s) {
        s.control = control;
        s.enabled = enabled;
        s.readOnly = !enabled;
        s.hAlign = grid::HAlign::Centre;
        s.tooltip = tooltip;
    });
}

void WriteFixedCells(CAlarmPage& page)
{
    grid::CGrid& g = page.grid;
    g.ModifyStyle(grid::CRange{1, 1, g.RowCount(), g.ColCount()}, [](CCellStyle& s) {
        s.control = Control::StaticText;
        s.enabled = false;
        s.readOnly = true;
        s.hAlign = grid::HAlign::Centre;
    });
    g.SetCovered({2, 2, 2, 3});
    g.SetValue(2, 2, "Alarm Settings");
    g.ModifyStyle(2, 2, [](CCellStyle& s) {
        s.bold = true;
        s.pointSize = 10;
    });
    static const char* const kHeads[] = {"Alarm", "Gas", "Value", "Alarm Type", "", "Enable", "Latch"};
    for (int c = 2; c <= 8; ++c) {
        g.SetValue(3, c, kHeads[c - 2]);
        g.ModifyStyle(3, c, [](CCellStyle& s) {
            s.bold = true;
            s.SetBorder(grid::Side::Top, grid::Pen::Solid);
        });
    }
    g.SetCovered({3, 5, 3, 6});
    g.SetCovered({kButtonRow, kUpdateColumn, kButtonRow + 1, kUpdateColumn + 1});
    g.SetValue(kButtonRow, kUpdateColumn, page.withRF ? "Update Instrument" : "Update Sensor");
    SetControl(g, kButtonRow, kUpdateColumn, Control::PushButton, true);
    g.SetCovered({kButtonRow, kDefaultsColumn, kButtonRow + 1, kDefaultsColumn + 1});
    g.SetValue(kButtonRow, kDefaultsColumn, "Read Defaults");
    SetControl(g, kButtonRow, kDefaultsColumn, Control::PushButton, true);
}

void WriteOutputRow(CAlarmPage& page, const CSentrova& rec)
{
    grid::CGrid& g = page.grid;
    if (IsOxygen(rec.sensors[0]))
        for (int r : {6, 7}) {
            g.SetValue(r, 4, "");
            SetControl(g, r, 4, Control::NumericEdit, false);
        }
    for (int c = 2; c <= 8; ++c) g.ModifyStyle(8, c, [](CCellStyle& s) { s.bold = true; });
    const struct {
        int col;
        const char* label;
        bool on;
    } outputs[] = {{3, "Vibrator On", rec.vibratorOn}, {5, "Horn On", rec.hornOn}, {7, "LEDs On", rec.ledsOn}};
    for (const auto& o : outputs) {
        g.SetValue(8, o.col, o.label);
        g.SetValue(8, o.col + 1, o.on ? "1" : "0");
        SetControl(g, 8, o.col + 1, Control::CheckBox, page.expert);
    }
}

} // namespace

int TypeIndexOf(int code, bool oxygen) { return oxygen && code >= 3 ? code - 2 : code; }
int TypeCodeOf(int index, bool oxygen) { return oxygen && index > 2 ? index + 2 : index; }

CAlarmRange AlarmValueRange(const CSentrova& rec, int slot, const CAlarmBuffer& buffer, bool withRF)
{
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const double high = DefaultHigh(rec, slot, buffer, withRF);
    const char* twoDecimal = s.resolution >= 5 ? kTwoDecimal : kWhole;
    if (!withRF && (rec.instrumentClass == '3' || rec.instrumentClass == '4')) {
        for (const CGasRange& g : kGasRanges)
            if (g.instrumentClass == rec.instrumentClass && EqualsNoCase(s.gasName, g.gas))
                return {g.low, g.high, Format(g.format, g.low, g.high)};
        if (rec.instrumentClass == '4') return {0, high, Format(kWhole, 1.0, 1999.0)};
    }
    return {0, high, Format(twoDecimal, 0.0, high)};
}

CAlarmBuffer AlarmBufferOf(const CSentrova& rec)
{
    CAlarmBuffer buffer{};
    const int n = SensorSlotCount(rec);
    for (int k = 0; k < n; ++k) {
        const CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        if (!s.hasData) continue;
        for (int j = 0; j < 4; ++j) buffer[static_cast<size_t>(4 * k + j)] = s.alarms[static_cast<size_t>(j)];
    }
    return buffer;
}

void FillAlarmGrid(CAlarmPage& page, const CSentrova& rec, const CAlarmBuffer& buffer)
{
    grid::CGrid& g = page.grid;
    const bool expert = page.expert;
    const char cls = rec.instrumentClass;
    const int family = rec.general.family;
    const bool lockedClass = cls == '3' || cls == '4' || cls == 'D';
    const std::string choices = LoadString(ids::kAlarmTypeChoices);
    const std::string choicesO2 = LoadString(ids::kAlarmTypeChoicesO2);
    const int n = SensorSlotCount(rec);
    int b = kFirstAlarmRow;
    for (int k = 0; k < n; ++k) {
        const CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        if (!s.hasData) continue;
        const bool oxygen = IsOxygen(s);
        g.SetValue(b, 3, s.gasName);
        const CAlarmRange range = AlarmValueRange(rec, k, buffer, page.withRF);
        for (int j = 0; j < 4; ++j) {
            const int r = b + j;
            const CAlarmData& a = buffer[static_cast<size_t>(4 * k + j)];
            g.SetValue(r, 2, Format("%d", j + 1));
            g.ModifyStyle(r, 2, [](CCellStyle& st) { st.bold = true; });

            g.SetValue(r, 4, a.valueText);
            SetControl(g, r, 4, Control::NumericEdit, true, range.tooltip);
            page.edit.SetRowRange(r, range.low, range.high, s.resolution);

            const bool fourthLocked = j == 3 && family != kBelmora && family != kDuvane;
            const bool typeEnabled = expert && !fourthLocked && !lockedClass;
            g.SetCovered({r, 5, r, 6});
            g.SetValue(r, 5, Format("%d", TypeIndexOf(a.typeCode, oxygen)));
            g.ModifyStyle(r, 5, [&](CCellStyle& st) {
                st.control = Control::Combo;
                st.choices = oxygen ? choicesO2 : choices;
                st.enabled = typeEnabled;
                st.readOnly = !typeEnabled;
                st.tooltip = cls != 'D' && expert && !fourthLocked ? "Select type from list" : "";
            });

            g.SetValue(r, 7, a.enable ? "1" : "0");
            SetControl(g, r, 7, Control::CheckBox, expert && !lockedClass);
            const bool latchEnabled = (j == 3 && family != kArvex) ? expert : true;
            g.SetValue(r, 8, a.latch ? "1" : "0");
            SetControl(g, r, 8, Control::CheckBox, latchEnabled && !lockedClass);
        }
        g.SetBorder(grid::CRange{b + 4, 2, b + 4, 8}, grid::Side::Top, grid::Pen::Solid);
        b += 4;
    }
    if (cls == '4' && !page.withRF) WriteOutputRow(page, rec);
}

void ReadAlarmGrid(const CAlarmPage& page, CSentrova& rec)
{
    const grid::CGrid& g = page.grid;
    const int n = SensorSlotCount(rec);
    int b = kFirstAlarmRow;
    for (int k = 0; k < n; ++k) {
        CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        if (!s.hasData) continue;
        const bool oxygen = IsOxygen(s);
        for (int j = 0; j < 4; ++j) {
            const int r = b + j;
            CAlarmData& a = s.alarms[static_cast<size_t>(j)];
            a.valueText = g.Value(r, 4);
            a.value = static_cast<double>(std::strtof(a.valueText.c_str(), nullptr));
            const int code = TypeCodeOf(std::atoi(g.Value(r, 5).c_str()), oxygen);
            a.typeCode = code;
            const char* name = code >= 0 && code <= 6 ? LoadString(ids::kAlarmTypeNone + code) : nullptr;
            a.typeName = name ? name : "";
            a.enable = g.Value(r, 7) == "1";
            a.latch = g.Value(r, 8) == "1";
        }
        b += 4;
    }
    if (rec.instrumentClass == '4' && !page.withRF) {
        rec.vibratorOn = g.Value(8, 4) == "1";
        rec.hornOn = g.Value(8, 6) == "1";
        rec.ledsOn = g.Value(8, 8) == "1";
    }
}

CAlarmPage BuildAlarmPage(const CSentrova& rec, int accessFlags)
{
    CAlarmPage page;
    page.withRF = rec.general.family == kDuvane;
    page.expert = (accessFlags & kAccessExpert) != 0;
    page.grid = grid::LayoutOrEmpty(page.withRF ? grid::kAlarmRFLayout : grid::kAlarmLayout);
    if (page.grid.RowCount() < 26) page.grid.SetRowCount(26);
    if (page.grid.ColCount() < 8) page.grid.SetColCount(8);
    WriteFixedCells(page);
    page.edit.SetFirstRow(kFirstAlarmRow);
    if (page.withRF) WriteRFButtons(page);
    FillAlarmGrid(page, rec, AlarmBufferOf(rec));
    if (page.withRF) FillRFGrid(page, rec, rec.rf.entries);
    return page;
}

CAlarmBackup BackupAlarms(const CSentrova& rec)
{
    CAlarmBackup backup;
    for (size_t k = 0; k < 5; ++k) backup[k] = rec.sensors[k].alarms;
    return backup;
}

void RestoreAlarms(CSentrova& rec, const CAlarmBackup& backup)
{
    for (size_t k = 0; k < 5; ++k) rec.sensors[k].alarms = backup[k];
}

} // namespace vidi::views
