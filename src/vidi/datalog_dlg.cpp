#include "vidi/datalog_dlg.h"

#include "vidi/command_catalogue.h"
#include "vidi/status.h"

#include <algorithm>

namespace vidi {

void CDatalogDlg::LogFailure(const char* step, int status)
{
    LogMessage(step);
    LogMessage(StatusName(status));
}

int CDatalogDlg::DownloadDatalog(uint16_t code, int frameLength)
{
    if (IsCancelled()) return kOk;
    m_chunk = 1;
    m_remaining = m_total = 0;
    std::array<uint8_t, 2> payload{2, 1};
    do {
        if (IsCancelled()) return kOk;
        const int status = DownloadChunk(code, frameLength, payload);
        if (status != kOk) return status;
        AdvanceChunk();
        payload = {0, static_cast<uint8_t>(m_chunk)};
        Pause(kChunkPauseMs);
    } while (m_remaining > 0);
    if (IsCancelled()) return kOk;
    payload = {0, 0};
    return DownloadChunk(code, frameLength, payload);
}

void CDatalogDlg::AdvanceChunk()
{
    m_remaining = std::max(0, m_remaining - m_chunk);
    m_chunk = std::min(kChunkRecords, m_remaining);
}

int CDatalogDlg::DownloadChunk(uint16_t code, int frameLength, std::array<uint8_t, 2>& payload)
{
    int consumed = 0; // frames of this chunk already handed on, over all attempts
    int error = kOk;
    for (int attempt = 0; attempt < kDatalogAttempts; ++attempt) {
        error = kOk;
        PrepareRequest(code, frameLength, payload.data(), 2);
        const int status = Exchange();
        if (status != kOk) {
            payload[0] = 1;
            LogFailure("Query Error: Resending last command", status);
            error = status;
        } else if (replyClass != 'f' && replyData) {
            const uint8_t* d = DecoderData();
            m_headerStatus = d[2];
            if (m_headerStatus == 0 && m_remaining == 0) {
                m_remaining = m_total = d[3] << 8 | d[4];
                SetProgressRange(m_total + m_total / 10);
                if (m_total == 0) m_chunk = 0;
            }
        }
        for (int i = 0; i < m_chunk; ++i) {
            const int frame = ReadReply();
            if (frame != kOk) {
                LogFailure("Read Error: 1: Resending last command", frame);
                error = frame;
            }
            if (error != kOk) {
                payload[0] = 1; // the frame was read but is not used
            } else if (i >= consumed && replyClass != 'f' && replyData) {
                StepProgress();
                ConsumeRecord(DecoderData());
                ++consumed;
            }
            if (IsCancelled()) return kOk;
        }
        if (error == kOk) {
            const int closing = ReadReply();
            if (closing == kOk) return kOk;
            payload[0] = 1;
            LogFailure("Read Error: 2: Resending last command", closing);
            error = closing;
        }
        if (IsCancelled()) return kOk;
        Pause(kResendPauseMs);
    }
    return error;
}

void CDatalogDlg::RunDatalog(uint16_t code, int frameLength, BufferId buffer, uint32_t incompleteFlag)
{
    if (!ConfirmInstrument()) {
        CloseWhenDone();
        return;
    }
    TransferMode(1);
    const int status = DownloadDatalog(code, frameLength);
    if (status == kOk && !IsCancelled()) {
        TransferMode(1);
        TransferMode(0);
        CloseWhenDone();
        return;
    }
    if (m_record->Buffer(buffer).Count() > 0) {
        m_record->incompleteFlags |= incompleteFlag;
        Pause(100);
    }
    MarkIncomplete();
    CloseWhenDone();
}

void CPeriodicDlg::DoTransfer() { RunDatalog(cmd::kReadPeriodic, 12, BufferId::Periodic, kIncompletePeriodic); }

void CPeriodicDlg::ConsumeRecord(const uint8_t* data) { m_record->StoreReply(cmd::kReadPeriodic, data, 12); }

void CSessionDlg::DoTransfer() { RunDatalog(cmd::kReadSession, 16, BufferId::Session, kIncompleteSession); }

// Decoding a session frame also feeds the record's session item builder.
void CSessionDlg::ConsumeRecord(const uint8_t* data) { m_record->StoreReply(cmd::kReadSession, data, 16); }

} // namespace vidi
