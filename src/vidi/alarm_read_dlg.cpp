/*
 * Fetches the default alarms of each installed sensor and decodes them into the defaults table,
 * leaving the sensors' own settings alone. A failed read marks the transfer incomplete. The loop
 * then goes on, so one bad reply doesn't cost the other sensors.
 */
#include "vidi/alarm_read_dlg.h"

#include "data/class_table.h"
#include "data/string_table.h"
#include "vidi/command_catalogue.h"

namespace vidi {

void CAlarmReadDlg::DoTransfer()
{
    if (!ConfirmInstrument()) { // nothing is written to another instrument
        CloseWhenDone();
        return;
    }
    CSentrova& r = *m_record;
    TransferMode(1);
    SetProgressRange(r.general.installedCount);
    for (int i = 0; i < r.general.installedCount; ++i) {
        // Sensor numbers start at 1: the number itself is the payload, s - 1 the array index.
        const int s = r.general.installed[static_cast<size_t>(i)];
        const uint8_t payload = static_cast<uint8_t>(s);
        if (!Send(cmd::kReadDefaultAlarms, 13, &payload, 1) || replyClass == 'f' || !replyData) {
            MarkIncomplete();
            continue;
        }
        const uint8_t* d = DecoderData();
        const int resolution = r.sensors[static_cast<size_t>(s - 1)].resolution;
        for (int a = 0; a < 4; ++a) {
            const uint8_t t = d[1 + 3 * a], h = d[2 + 3 * a], l = d[3 + 3 * a];
            CDefaultAlarm& out = defaults[static_cast<size_t>(s - 1)][static_cast<size_t>(a)];
            out.typeCode = t;
            out.typeName = LoadString(ids::kAlarmTypeNone + t);
            // The top two bits of h are flags: h 0x41 and l 0x2C give 1 * 256 + 44 = 300, enabled
            // and not latched.
            out.setPoint = ((h & 0x3F) * 256 + l) * ResolutionFactor(resolution);
            out.setPointText = FormatResolution(out.setPoint, resolution);
            out.enable = h & 0x40;
            out.latch = h & 0x80;
            out.filled = true;
        }
    }
    if (ClassRow(r).outputSwitches) r.vibratorOn = r.hornOn = r.ledsOn = true;
    CloseModes();
    CloseWhenDone();
}

} // namespace vidi
