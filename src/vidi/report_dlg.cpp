#include "vidi/report_dlg.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/clock.h"
#include "data/instrument_date.h"
#include "data/ole_date_time.h"
#include "vidi/command_catalogue.h"
#include "vidi/status.h"

#include <ctime>

namespace vidi {
namespace {

int ReplyLength(uint16_t code)
{
    const CCommand* c = FindCommand(code);
    return c ? c->replyLength : 0;
}

// The text of a step's indicator in the transfer window, nullptr when it has none.
const char* StepLabel(uint16_t code)
{
    const CCommand* c = FindCommand(code);
    return c ? c->stepLabel : nullptr;
}

} // namespace

void SetClockPayload(std::time_t t, uint8_t out[4])
{
    std::tm tm{};
    localtime_r(&t, &tm);
    const uint16_t date = EncodePackedDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    out[0] = static_cast<uint8_t>(date >> 8);
    out[1] = static_cast<uint8_t>(date & 0xFF);
    out[2] = static_cast<uint8_t>(tm.tm_hour);
    out[3] = static_cast<uint8_t>(tm.tm_min);
}

bool CReportDlg::Step(uint16_t code, const char* label)
{
    const bool ok = ReadInto(code, ReplyLength(code), nullptr, 0);
    if (!ok) m_record->incompleteFlags |= kIncompleteGeneral;
    if (label) SetStepImage(label, ok);
    return ok;
}

bool CReportDlg::ModelStep()
{
    PrepareRequest(cmd::kReadModel, ReplyLength(cmd::kReadModel));
    bool ok = Exchange() == kOk && replyClass != 'f' && replyData;
    if (ok && !CheckIdentityReply(cmd::kReadModel)) return false; // nothing of it is kept
    if (ok) m_record->StoreReply(cmd::kReadModel, DecoderData(), static_cast<uint8_t>(DecoderDataLength()));
    else m_record->incompleteFlags |= kIncompleteGeneral;
    SetStepImage("Model && Firmware Version", ok);
    return ok;
}

void CReportDlg::PerSensor(uint16_t code, const char* labelFormat)
{
    const CGeneralData& g = m_record->general;
    for (int i = 0; i < g.installedCount; ++i) {
        const uint8_t s = static_cast<uint8_t>(g.installed[static_cast<size_t>(i)]);
        const bool ok = ReadInto(code, ReplyLength(code), &s, 1);
        if (!ok) m_record->incompleteFlags |= kIncompleteGeneral;
        if (labelFormat) SetStepImage(Format(labelFormat, s), ok);
    }
}

void CReportDlg::SetClock()
{
    const std::time_t now = Now();
    uint8_t payload[4];
    SetClockPayload(now, payload);
    PrepareRequest(cmd::kSetClock, kSetClockReplyDownload, payload, 4);
    // A clock that could not be set is a failed step like any other after the model step:
    // the record is marked incomplete and the read-out goes on.
    const bool ok = Exchange() == kOk;
    if (ok) m_record->lastTransferTime = COleDateTime::FromTime(now - now % 60);
    else m_record->incompleteFlags |= kIncompleteGeneral;
}

void CReportDlg::DoTransfer()
{
    CSentrova& r = *m_record;

    PrepareRequest(cmd::kIdentify, ReplyLength(cmd::kIdentify));
    const int status = Exchange();
    SetStepImage("Name && Serial Number", status == kOk);
    if (status != kOk) {
        r.incompleteFlags |= kIncompleteGeneral;
        MarkIncomplete();
        CloseWhenDone();
        return;
    }
    // An update of an open document stops here when another instrument answered.
    if (!CheckIdentityReply(cmd::kIdentify)) {
        MarkIncomplete();
        CloseWhenDone();
        return;
    }
    if (replyClass == 'f') {
        // An instrument of a class the program does not know: its raw reply is kept for
        // the user to see, nothing is decoded.
        r.Buffer(BufferId::Unknown).AddCopy(static_cast<uint8_t>(expectedReplyLength), reply.data());
        CloseWhenDone();
        return;
    }
    r.StoreReply(cmd::kIdentify, DecoderData(), static_cast<uint8_t>(DecoderDataLength()));
    r.instrumentClass = replyClass;
    r.instrumentId = replyId;

    if (!ModelStep()) {
        MarkIncomplete();
        CloseWhenDone();
        return;
    }
    if (FastTransfer()) TransferMode(1);
    bool rangeSet = false;
    for (const CGeneralReply& reply : ClassRow(r).generalReplies) {
        switch (reply.step) {
        case ReplyStep::Once: Step(reply.code, StepLabel(reply.code)); break;
        case ReplyStep::PerSensor:
            if (!rangeSet) SetProgressRange(7 * r.general.installedCount + 8);
            rangeSet = true;
            PerSensor(reply.code, StepLabel(reply.code));
            break;
        case ReplyStep::SetClock: SetClock(); break;
        }
    }
    if (FastTransfer()) {
        TransferMode(1);
        TransferMode(0);
    }
    CloseWhenDone();
}

} // namespace vidi
