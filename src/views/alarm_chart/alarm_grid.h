// The alarm pages: one block of four alarm rows per installed sensor, with the value
// ranges, type lists, enable and latch boxes that the settings rules allow for the class,
// family, gas and access (settings/alarm_rules.h). The Duvane family's page adds the
// response factor rows (rf_grid.h).
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"
#include "grid/numeric_edit.h"
#include "settings/alarm_rules.h"

#include <array>
#include <string>

namespace vidi::views {

using grid::CNumericEdit;

constexpr int kAccessExpert = 0x10;

// One alarm page: its grid, the numeric edit ranges of its rows and which layout it uses.
struct CAlarmPage {
    grid::CGrid grid;
    CNumericEdit edit;
    bool withRF = false; // "ALARMS_OGL": response factors, no gas-specific ranges
    bool expert = false;
};

// Writes the alarm rows, ranges, tooltips, enable states and the class '4' output row.
void FillAlarmGrid(CAlarmPage& page, const CSentrova& record, const settings::CAlarmBuffer& buffer);
// Copies the alarm rows (and the class '4' outputs) of the grid into the record.
void ReadAlarmGrid(const CAlarmPage& page, CSentrova& record);

// The page as it opens: "ALARMS_OGL" with response factors for the Duvane family,
// "ALARM_OGL" otherwise, filled from the record's own alarms for the given access flags.
CAlarmPage BuildAlarmPage(const CSentrova& record, int accessFlags);

// The alarm records of every sensor, to put back when a write fails.
using CAlarmBackup = std::array<std::array<CAlarmData, 4>, 5>;
CAlarmBackup BackupAlarms(const CSentrova& record);
void RestoreAlarms(CSentrova& record, const CAlarmBackup& backup);

// Cells of the buttons (top-left of their covered ranges).
constexpr int kButtonRow = 25, kUpdateColumn = 3, kDefaultsColumn = 6;

} // namespace vidi::views
