/*
 * Sends the record's alarms sensor by sensor, then the display options where the class has output
 * switches. Bytes are built from the record and applied back to it only after their write
 * succeeded. A failed write marks the transfer incomplete and the rest still goes out.
 */
#include "vidi/alarm_set_dlg.h"

#include "data/class_table.h"
#include "vidi/command_catalogue.h"
#include "vidi/option_bytes.h"

namespace vidi {

void CAlarmSetDlg::DoTransfer()
{
    if (!ConfirmInstrument()) { // nothing is written to another instrument
        CloseWhenDone();
        return;
    }
    CSentrova& r = *m_record;
    int count = 0;
    // Must use the same test as the loop below: sensors 1 and 3 installed with only sensor 3's
    // slot chosen give 1.
    for (int s = 1; s <= 5; ++s) count += r.general.IsInstalled(s) && sensorSlots[static_cast<size_t>(s - 1)];
    SetProgressRange(count);
    TransferMode(1);
    for (int s = 1; s <= 5; ++s) {
        if (!r.general.IsInstalled(s) || !sensorSlots[static_cast<size_t>(s - 1)]) continue;
        const auto bytes = AlarmWriteBytes(r, s);
        if (SendWrite(cmd::kWriteAlarms, 13, bytes.data(), 13)) {
            r.ApplyAlarmRecord(s, bytes.data());
            r.sensors[static_cast<size_t>(s - 1)].DecodeAlarms(bytes.data());
        } else {
            MarkIncomplete();
        }
    }
    if (ClassRow(r).outputSwitches) {
        const auto bytes = DisplayOptionBytes(r, DisplayFlagsOf(r));
        if (SendWrite(cmd::kWriteDisplayOptions, 2, bytes.data(), 2)) r.ApplyDisplayOptions(bytes[0], bytes[1]);
        else MarkIncomplete();
    }
    CloseModes();
    CloseWhenDone();
}

} // namespace vidi
