/*
 * Fills the General Information grid at fixed row and column positions on top of a stored layout.
 * The covered ranges come first, then the header and identity block, the options, the row labels,
 * and for each sensor slot a column of facts and a block of four alarm rows. The class table row
 * of the record steers the differences: compact or full layout, option flags, alarm hours, number
 * of slots and the fifth sensor. Since positions are plain numbers shared between the functions,
 * moving a row means changing its label, value and cover together.
 */
#include "views/instrument/report_page.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/string_table.h"
#include "grid/layouts.h"
#include "views/instrument/page_rules.h"

namespace vidi::views {

using grid::CCellStyle;
using grid::CRange;

namespace {

// Grid column by slot, counted from 0. Column 8 is skipped because rows 10 to 22 join columns 7
// and 8, so slot 3 writes to 7 and slot 4 to 9.
constexpr int kSensorColumns[5] = {4, 5, 6, 7, 9};

void WriteCovers(grid::CGrid& g)
{
    g.SetCovered({1, 1, 3, 2});
    g.SetCovered({4, 1, 4, 2});
    g.SetCovered({5, 1, 5, 2});
    for (int r = 1; r <= 7; ++r) g.SetCovered({r, 3, r, 4});
    for (int r = 11; r <= 22; ++r) g.SetCovered({r, 1, r, 3});
    for (int r = 10; r <= 22; ++r) g.SetCovered({r, 7, r, 8});
    for (int r = 26; r <= 46; ++r) {
        g.SetCovered({r, 7, r, 8});
        g.SetCovered({r, 5, r, 6});
    }
    // The loop covered only columns 7 and 8 in row 26; this range reaches column 9 as well.
    g.SetCovered({26, 7, 26, 9});
}

void WriteOptions(grid::CGrid& g, const CSentrova& rec)
{
    g.SetBorder(CRange{1, 7, 7, 7}, grid::Side::Left, grid::Pen::Solid);
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    const CGeneralData& gd = rec.general;
    g.SetValue(2, 7, flag(gd.operatingBeep));
    g.SetValue(3, 7, flag(gd.freshAirSetup));
    g.SetValue(4, 7, flag(gd.askAlternateLanguages));
    g.SetValue(5, 7, flag(rec.dataTagging));
    g.SetValue(6, 7, flag(rec.showAlarmsAtPowerOn));
    g.SetValue(2, 10, flag(rec.displayPeak));
    g.SetValue(3, 10, flag(rec.displaySTEL));
    g.SetValue(4, 10, flag(rec.displayTWA));
    g.SetValue(7, 10, flag(gd.sensorsAutoconfigure));
    g.SetValue(6, 11, gd.backlightText);
}

void WriteIdentity(grid::CGrid& g, const CSentrova& rec)
{
    const CGeneralData& gd = rec.general;
    const CClassRow& row = ClassRow(rec);
    if (row.layout == PageLayout::Compact) {
        g.SetValue(4, 1, gd.modelName);
        g.SetValue(4, 3, "Model Number:");
        g.SetValue(4, 5, gd.modelCode);
        g.SetValue(5, 3, "Firmware Version:");
        g.SetValue(5, 5, gd.firmwareText);
        g.SetValue(6, 3, "Serial Number");
        g.SetValue(6, 5, gd.serialText);
        // The compact header has no value for row 7, so its label is blanked.
        g.SetValue(7, 3, "");
        // Without option flags the whole option area becomes one empty static cell. The early
        // return matters, since WriteOptions would write into the cells just covered.
        if (!row.optionFlags) {
            g.SetCovered({1, 7, 7, 11});
            g.SetValue(1, 7, "");
            g.ModifyStyle(1, 7, [](CCellStyle& s) { s.control = grid::Control::StaticText; });
            return;
        }
    } else {
        g.SetValue(4, 5, gd.batteryName);
        g.SetValue(5, 5, gd.serialText);
        g.SetValue(6, 5, gd.modelCode);
        g.SetValue(7, 5, gd.firmwareText);
    }
    WriteOptions(g, rec);
}

void WriteRowLabels(grid::CGrid& g, const CClassRow& row)
{
    if (row.layout == PageLayout::Compact) {
        g.SetValue(14, 1, "Last Zero Date:");
        g.SetValue(15, 1, "Last Calibration Date:");
        // Blanks the labels of rows that compact classes do not fill: 17 to 20 when row 16 carries
        // the alarm hours, otherwise 16 to 20. Full layouts keep the labels they came with.
        const int firstEmpty = row.alarmHours ? 17 : 16;
        if (row.alarmHours) g.SetValue(16, 1, "Total Time in Alarm (in hours):");
        for (int r = firstEmpty; r <= 20; ++r) g.SetValue(r, 1, "");
    }
}

void WriteSensorColumn(grid::CGrid& g, const CSentrova& rec, int slot)
{
    const int c = kSensorColumns[slot];
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const CClassRow& row = ClassRow(rec);
    const bool fullRows = row.layout == PageLayout::Full;
    if (!s.hasData) {
        const int last = fullRows ? 20 : 15;
        for (int r = 11; r <= last; ++r) g.SetValue(r, c, "---");
        return;
    }
    g.SetValue(11, c, s.gasName);
    g.SetValue(12, c, s.units);
    g.SetValue(13, c, s.fullScaleText);
    if (fullRows) {
        // The order is the row order: the part number goes to row 14 and the service time, at
        // index 6, to row 20.
        const std::string* texts[] = {&s.partNumberText, &s.serialNumberText, &s.manufactureDateText,
                                      &s.installationDateText, &s.lastCalibrationDateText, &s.lastZeroDateText,
                                      &s.serviceTimeText};
        for (int i = 0; i < 7; ++i) g.SetValue(14 + i, c, *texts[i]);
        return;
    }
    // Zero date before calibration date, matching the labels WriteRowLabels puts in rows 14 and 15
    // for compact classes; the full layout has them the other way round.
    g.SetValue(14, c, s.lastZeroDateText);
    g.SetValue(15, c, s.lastCalibrationDateText);
    // The hours belong to the record and not to the sensor, so each sensor with data shows the
    // same figure.
    if (row.alarmHours) g.SetValue(16, c, Format("%0#.2f", double(rec.alarmHours)));
}

void WriteAlarmBlock(grid::CGrid& g, const CSentrova& rec, int slot)
{
    // Four rows per slot: slot 0 takes rows 27 to 30 and slot 4 rows 43 to 46, which is why the
    // grid needs at least 46 rows.
    const int r0 = 27 + 4 * slot;
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    if (!s.hasData) {
        g.SetValue(r0, 3, "---");
        for (int i = 0; i < 4; ++i)
            for (int c : {4, 5, 7, 9}) g.SetValue(r0 + i, c, "---");
        return;
    }
    g.SetValue(r0, 3, s.gasName);
    for (int i = 0; i < 4; ++i) {
        const CAlarmData& a = s.alarms[static_cast<size_t>(i)];
        g.SetValue(r0 + i, 4, a.valueText);
        g.SetValue(r0 + i, 5, a.typeName);
        g.SetValue(r0 + i, 7, LoadString(a.enable ? ids::kEnable : ids::kDisable));
        g.SetValue(r0 + i, 9, LoadString(a.latch ? ids::kLatching : ids::kNonLatching));
    }
}

} // namespace

void FillReportGrid(grid::CGrid& g, const CSentrova& rec)
{
    // Only grows the grid, and does so before any cover or value addresses row 46 or column 11.
    if (g.RowCount() < 46) g.SetRowCount(46);
    if (g.ColCount() < 11) g.SetColCount(11);
    WriteCovers(g);
    g.SetValue(1, 1, grid::kTitleBitmap);
    g.ModifyStyle(1, 1, [](CCellStyle& s) {
        s.control = grid::Control::Bitmap;
        s.hAlign = grid::HAlign::Centre;
    });
    for (int r : {4, 5}) g.ModifyStyle(r, 1, [](CCellStyle& s) { s.hAlign = grid::HAlign::Centre; });

    g.SetValue(1, 5, Format("%d", rec.instrumentId));
    g.SetValue(2, 5, TransferDate(rec));
    g.SetValue(2, 6, TransferTime(rec));
    g.SetValue(3, 5, rec.general.name);
    WriteIdentity(g, rec);
    const CClassRow& row = ClassRow(rec);
    WriteRowLabels(g, row);

    // The slot count must not exceed 5, the number of entries in kSensorColumns.
    const int n = row.sensorSlots;
    for (int slot = 0; slot < n; ++slot) {
        WriteSensorColumn(g, rec, slot);
        WriteAlarmBlock(g, rec, slot);
    }
    // Adds the column heading and the alarm numbers 1 to 4 for the fifth sensor. Row 43 is 27 + 4
    // * 4, the start of its alarm block; WriteAlarmBlock leaves column 2 alone, so the numbers are
    // written here.
    if (row.fifthSensor) {
        g.SetValue(10, 9, "5");
        g.SetBorder(10, 9, grid::Side::Top, grid::Pen::Solid);
        for (int i = 0; i < 4; ++i) g.SetValue(43 + i, 2, Format("%d", i + 1));
        g.SetBorder(CRange{43, 2, 43, 9}, grid::Side::Top, grid::Pen::Solid);
    }
}

grid::CGrid BuildReportPage(const CSentrova& record)
{
    grid::CGrid g = grid::LayoutOrEmpty(grid::kReportLayout);
    FillReportGrid(g, record);
    return g;
}

} // namespace vidi::views
