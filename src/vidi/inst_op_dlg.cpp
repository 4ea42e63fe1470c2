/*
 * Sends each setting in turn to the instrument and copies into the record only what the instrument
 * has acknowledged. DoTransfer confirms the instrument, then handles ID, clock and name itself and
 * passes the remaining settings to Write, either directly or through the option methods. The ID
 * comes first, because everything after it is addressed with the ID then in force. A failed step
 * marks the transfer incomplete and the later steps still run, so a partly successful transfer
 * leaves the record matching the settings that got through.
 */
#include "vidi/inst_op_dlg.h"

#include "data/class_table.h"
#include "data/clock.h"
#include "data/instrument_date.h"
#include "vidi/command_catalogue.h"
#include "vidi/report_dlg.h"
#include "vidi/status.h"

#include <algorithm>
#include <cctype>

namespace vidi {

// `apply` is a plain function pointer, so its lambdas capture nothing and see just the payload:
// the record is updated from the very bytes that were sent. An unchanged setting still advances
// the progress.
void CInstOpDlg::Write(bool changed, uint16_t code, int replyLength, const uint8_t* payload, int n,
                       void (*apply)(CSentrova&, const uint8_t*))
{
    if (!changed) {
        StepProgress();
        return;
    }
    if (SendWrite(code, replyLength, payload, n)) apply(*m_record, payload);
    else MarkIncomplete();
}

void CInstOpDlg::DisplayOptions()
{
    // The bytes are built from the record as well as the options: horn, vibrator and LED bits
    // share this write and go back with the record's values.
    const auto b = DisplayOptionBytes(*m_record, options.display);
    Write(!(options.display == DisplayFlagsOf(*m_record)), cmd::kWriteDisplayOptions, 2, b.data(), 2,
          [](CSentrova& r, const uint8_t* p) { r.ApplyDisplayOptions(p[0], p[1]); });
}

void CInstOpDlg::GeneralOptions()
{
    const auto b = GeneralOptionBytes(options.general);
    Write(!(options.general == GeneralFlagsOf(*m_record)), cmd::kWriteGeneralOptions, 2, b.data(), 2,
          [](CSentrova& r, const uint8_t* p) { r.ApplyGeneralOptions(p[0], p[1]); });
}

void CInstOpDlg::Backlight()
{
    const COleDateTime& now = options.backlightTime;
    const COleDateTime& was = m_record->general.backlightTime;
    // Two null times count as equal, as do two valid times with the same value. Two times that are
    // both invalid but not null count as different, so the code is sent.
    const bool same = now.GetStatus() == was.GetStatus() &&
                      ((now.IsValid() && was.IsValid() && now.Value() == was.Value()) ||
                       (now.GetStatus() == COleDateTime::null && was.GetStatus() == COleDateTime::null));
    const uint8_t code = BacklightCode(now);
    Write(!same, cmd::kWriteBacklight, 1, &code, 1, [](CSentrova& r, const uint8_t* p) { r.ApplyBacklight(p[0]); });
}

int CInstOpDlg::AskWhoIsThere()
{
    // The reply to the ID write was lost: the instrument may have taken the new ID or not.
    // Asked by broadcast, it names the ID it answers to; when it is this record's instrument,
    // the rest of the transfer (and the record) goes on with that ID.
    const int asked = instrumentId;
    // ID 0 is in place just while the request is prepared. The former ID is restored before the
    // exchange, so each failing return below leaves the addressing as it was.
    instrumentId = 0;
    const CCommand* identify = FindCommand(cmd::kIdentify);
    PrepareRequest(cmd::kIdentify, identify ? identify->replyLength : 0);
    instrumentId = asked;
    if (Exchange() != kOk || replyClass != m_record->instrumentClass || !replyData) return -1;
    CGeneralData found;
    found.DecodeIdentify(DecoderData());
    // A reply of the right class may still come from another instrument, so the serial number
    // decides before any ID is taken over.
    if (found.serialNumber != m_record->general.serialNumber) return -1;
    instrumentId = replyId;
    m_record->instrumentId = replyId;
    return replyId;
}

void CInstOpDlg::DoTransfer()
{
    if (!ConfirmInstrument()) { // nothing is written to another instrument
        CloseWhenDone();
        return;
    }
    CSentrova& r = *m_record;
    const CInstrumentOptions& o = options;
    // Ten steps: ID, clock and name, up to four option writes from the class row, then the datalog
    // options and two clears.
    SetProgressRange(10);
    TransferMode(1);

    const uint8_t id = static_cast<uint8_t>(o.newId);
    if (o.newId != r.instrumentId) {
        if (SendWrite(cmd::kSetInstrumentId, 1, &id, 1)) {
            r.instrumentId = id;
            // The instrument answers to its new ID only: the rest of this transfer
            // addresses it so, or every following setting would go unanswered.
            instrumentId = id;
        } else if (AskWhoIsThere() != id) {
            // Reached when nobody suitable answered or the instrument still has its old ID. In the
            // latter case the remaining settings go to that old ID.
            MarkIncomplete();
        } else {
            NoteLastWriteTaken();
        }
    } else {
        StepProgress();
    }

    if (o.syncClock) {
        const std::time_t now = Now();
        uint8_t payload[4];
        SetClockPayload(now, payload);
        // The record gets the time cut to the whole minute: 125 seconds becomes 120.
        if (SendWrite(cmd::kSetClock, kSetClockReplyOptions, payload, 4)) r.lastTransferTime = COleDateTime::FromTime(now - now % 60);
        else MarkIncomplete();
    } else {
        StepProgress();
    }

    const std::string stored = StoredName(o.name);
    if (stored != StoredName(r.general.name)) {
        // The record keeps the name as the instrument's reply decodes it: without the padding.
        std::string name = stored;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Eight bytes are read from `stored`, so StoredName has to return at least eight
        // characters.
        if (SendWrite(cmd::kWriteName, 8, reinterpret_cast<const uint8_t*>(stored.data()), 8)) r.ApplyName(name);
        else MarkIncomplete();
    } else {
        StepProgress();
    }

    // The class row decides which of these settings exist for the instrument and in which order
    // they are written.
    for (OptionWrite write : ClassRow(r).optionWrites) {
        switch (write) {
        case OptionWrite::DisplayOptions: DisplayOptions(); break;
        case OptionWrite::GeneralOptions: GeneralOptions(); break;
        case OptionWrite::Backlight: Backlight(); break;
        case OptionWrite::CalibrationDue: {
            // Sent whether or not it changed.
            const uint8_t due[2] = {static_cast<uint8_t>(o.calibrationDueOn ? 1 : 0), static_cast<uint8_t>(o.daysPerCalibration)};
            // The days travel in one byte, so the option has to lie within 0..255.
            Write(true, cmd::kWriteCalibrationDue, 2, due, 2, [](CSentrova& rec, const uint8_t* p) { rec.DecodeCalibrationDue(p); });
            break;
        }
        }
    }

    const auto log = DatalogOptionBytes(o.peakReadings, o.averageReadings, o.dataTagging, static_cast<uint8_t>(o.periodicInterval));
    const bool logChanged = o.dataTagging != r.dataTagging || o.averageReadings != r.averageReadings ||
                            o.periodicInterval != r.periodicInterval;
    Write(logChanged, cmd::kWriteDatalogOptions, 3, log.data(), 3,
          [](CSentrova& rec, const uint8_t* p) { rec.ApplyDatalogOptions(p[0], p[1], p[2]); });

    const uint8_t periodic = 1, session = 2;
    // Payload 1 clears the periodic log and 2 the session log. The record's copy is dropped only
    // once the instrument has accepted the clear.
    Write(o.clearPeriodic, cmd::kClearDatalog, 1, &periodic, 1, [](CSentrova& rec, const uint8_t*) { rec.ClearPeriodicData(); });
    Write(o.clearSession, cmd::kClearDatalog, 1, &session, 1, [](CSentrova& rec, const uint8_t*) { rec.ClearSessionData(); });

    CloseModes();
    CloseWhenDone();
}

} // namespace vidi
