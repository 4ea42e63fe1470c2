/*
 * Lays a record's alarms out as rows of a grid page and copies the edited rows back.
 * BuildAlarmPage settles layout and access first, writes the fixed cells and then fills the alarm
 * rows; ReadAlarmGrid later walks the same rows the other way. Neither stores which row belongs to
 * which sensor: both count it out from the sensors that have data, so that set must not change
 * between filling and reading, and a moved row or column must move in both.
 */
#include "views/alarm_chart/alarm_grid.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/string_table.h"
#include "grid/layouts.h"
#include "views/alarm_chart/rf_grid.h"

#include <cstdlib>

namespace vidi::views {

using grid::CCellStyle;
using grid::Control;

namespace {

constexpr int kFirstAlarmRow = 4;

// Keeps enabled and read-only opposite. The tooltip is written on every call, so a call without
// one clears what the cell had before.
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
    // Locks the whole grid as static text first; the calls after it open single cells again. Run
    // later, it would undo their controls.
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

// Row 8 is the first row below one block of alarms (4 + 4), so this row suits a page with a single
// sensor block; a second block would fill rows 8 to 11.
void WriteOutputRow(CAlarmPage& page, const CSentrova& rec)
{
    grid::CGrid& g = page.grid;
    for (int c = 2; c <= 8; ++c) g.ModifyStyle(8, c, [](CCellStyle& s) { s.bold = true; });
    const struct {
        int col;
        const char* label;
        bool on;
    } outputs[] = {{3, "Vibrator On", rec.vibratorOn}, {5, "Horn On", rec.hornOn}, {7, "LEDs On", rec.ledsOn}};
    for (const auto& o : outputs) {
        g.SetValue(8, o.col, o.label);
        g.SetValue(8, o.col + 1, o.on ? "1" : "0");
        SetControl(g, 8, o.col + 1, Control::CheckBox, settings::MayChangeOutputs(rec, page.expert));
    }
}

} // namespace

void FillAlarmGrid(CAlarmPage& page, const CSentrova& rec, const settings::CAlarmBuffer& buffer)
{
    grid::CGrid& g = page.grid;
    const bool expert = page.expert;
    const bool typeTip = ClassRow(rec).alarmTypeTooltip;
    const std::string choices = LoadString(ids::kAlarmTypeChoices);
    const std::string choicesO2 = LoadString(ids::kAlarmTypeChoicesO2);
    const int n = ClassRow(rec).sensorSlots;
    int b = kFirstAlarmRow;
    for (int k = 0; k < n; ++k) {
        const CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        // A slot without data takes no rows, so b moves on only for shown sensors, while the
        // buffer is indexed by slot. If slot 0 is empty and slot 1 has data, rows 4 to 7 show
        // buffer entries 4 to 7.
        if (!s.hasData) continue;
        const bool oxygen = settings::IsOxygen(s);
        g.SetValue(b, 3, s.gasName);
        const settings::CAlarmRange range = settings::AlarmValueRange(rec, k, buffer, page.withRF);
        for (int j = 0; j < 4; ++j) {
            const int r = b + j;
            const CAlarmData& a = buffer[static_cast<size_t>(4 * k + j)];
            const settings::CAlarmAccess access = settings::AlarmAccess(rec, k, j, expert);
            g.SetValue(r, 2, Format("%d", j + 1));
            g.ModifyStyle(r, 2, [](CCellStyle& st) { st.bold = true; });

            g.SetValue(r, 4, access.valueShown ? a.valueText : "");
            SetControl(g, r, 4, Control::NumericEdit, access.value, access.valueShown ? range.tooltip : "");
            page.edit.SetRowRange(r, range.low, range.high, s.resolution);

            g.SetCovered({r, 5, r, 6});
            // The cell holds the position in this gas's choice list, not the type code.
            // ReadAlarmGrid turns it back with the same oxygen flag; the two must agree or another
            // type would be stored.
            g.SetValue(r, 5, Format("%d", settings::TypeIndexOf(a.typeCode, oxygen)));
            g.ModifyStyle(r, 5, [&](CCellStyle& st) {
                st.control = Control::Combo;
                st.choices = oxygen ? choicesO2 : choices;
                st.enabled = access.type;
                st.readOnly = !access.type;
                st.tooltip = typeTip && expert && !access.fixedFourthType ? "Select type from list" : "";
            });

            g.SetValue(r, 7, a.enable ? "1" : "0");
            SetControl(g, r, 7, Control::CheckBox, access.enable);
            g.SetValue(r, 8, a.latch ? "1" : "0");
            SetControl(g, r, 8, Control::CheckBox, access.latch);
        }
        g.SetBorder(grid::CRange{b + 4, 2, b + 4, 8}, grid::Side::Top, grid::Pen::Solid);
        b += 4;
    }
    if (settings::HasOutputSwitches(rec) && !page.withRF) WriteOutputRow(page, rec);
}

void ReadAlarmGrid(const CAlarmPage& page, CSentrova& rec)
{
    const grid::CGrid& g = page.grid;
    const int n = ClassRow(rec).sensorSlots;
    int b = kFirstAlarmRow;
    for (int k = 0; k < n; ++k) {
        CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        if (!s.hasData) continue;
        const bool oxygen = settings::IsOxygen(s);
        for (int j = 0; j < 4; ++j) {
            const int r = b + j;
            CAlarmData& a = s.alarms[static_cast<size_t>(j)];
            a.valueText = g.Value(r, 4);
            // Parsed as a float and then widened, so the double carries float precision. Text that
            // does not start with a number, an empty cell included, gives 0.
            a.value = static_cast<double>(std::strtof(a.valueText.c_str(), nullptr));
            const int code = settings::TypeCodeOf(std::atoi(g.Value(r, 5).c_str()), oxygen);
            a.typeCode = code;
            // Names exist for codes 0 to 6, at consecutive string ids; any other code gets an
            // empty name.
            const char* name = code >= 0 && code <= 6 ? LoadString(ids::kAlarmTypeNone + code) : nullptr;
            a.typeName = name ? name : "";
            a.enable = g.Value(r, 7) == "1";
            a.latch = g.Value(r, 8) == "1";
        }
        b += 4;
    }
    // The same condition as in FillAlarmGrid. Without the output row, row 8 can belong to an alarm
    // block, whose cells must not be read as output switches.
    if (settings::HasOutputSwitches(rec) && !page.withRF) {
        rec.vibratorOn = g.Value(8, 4) == "1";
        rec.hornOn = g.Value(8, 6) == "1";
        rec.ledsOn = g.Value(8, 8) == "1";
    }
}

CAlarmPage BuildAlarmPage(const CSentrova& rec, int accessFlags)
{
    CAlarmPage page;
    page.withRF = settings::HasResponseFactors(rec);
    page.expert = (accessFlags & kAccessExpert) != 0;
    page.grid = grid::LayoutOrEmpty(page.withRF ? grid::kAlarmRFLayout : grid::kAlarmLayout);
    // The buttons cover rows 25 and 26 and the latch boxes stand in column 8, so a smaller or
    // empty layout is enlarged before any cell is written. Five sensor blocks would end at row 23,
    // above the buttons.
    if (page.grid.RowCount() < 26) page.grid.SetRowCount(26);
    if (page.grid.ColCount() < 8) page.grid.SetColCount(8);
    WriteFixedCells(page);
    page.edit.SetFirstRow(kFirstAlarmRow);
    if (page.withRF) WriteRFButtons(page);
    FillAlarmGrid(page, rec, settings::AlarmBufferOf(rec));
    if (page.withRF) FillRFGrid(page, rec, rec.rf.entries);
    return page;
}

CAlarmBackup BackupAlarms(const CSentrova& rec)
{
    CAlarmBackup backup;
    for (size_t k = 0; k < 5; ++k) backup[k] = rec.sensors[k].alarms;
    return backup;
}

// Puts back the alarms of all five slots, with or without data; every other field of the record
// keeps its present value.
void RestoreAlarms(CSentrova& rec, const CAlarmBackup& backup)
{
    for (size_t k = 0; k < 5; ++k) rec.sensors[k].alarms = backup[k];
}

} // namespace vidi::views
