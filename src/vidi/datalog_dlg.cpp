#include "vidi/datalog_dlg.h"

#include "data/byte_order.h"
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
    m_taken.clear();
    m_restarted = false;
    if (IsCancelled()) return kOk;
    int status = ReadLog(code, frameLength);
    if (status == kPositionLost && !IsCancelled() && !Stalled()) {
        // Where the instrument stands could not be told from its last chunk (see Resync):
        // reading the log again from its start is the only safe way on.
        LogMessage("Reading the datalog again from its start");
        m_restarted = true;
        Pause(kResendPauseMs);
        status = ReadLog(code, frameLength);
    }
    if (status == kPositionLost) {
        LogMessage("The datalog cannot be read on from here");
        return m_lostStatus;
    }
    return status;
}

int CDatalogDlg::ReadLog(uint16_t code, int frameLength)
{
    m_chunk = 1;
    m_remaining = m_total = 0;
    m_position = 0;
    std::array<uint8_t, 2> payload{2, 1};
    int previous = 0; // records of the last chunk taken
    int resyncs = 0;  // of the request for the current chunk
    do {
        if (IsCancelled()) return kOk;
        int status = DownloadChunk(code, frameLength, payload);
        if (status == kPositionLost && payload[0] == 0 && resyncs++ < kDatalogAttempts) {
            status = Resync(code, frameLength, previous, m_chunk);
            if (status == kResyncBefore) continue; // ask for the next chunk again
        }
        if (status != kOk) return status;
        previous = m_chunk;
        resyncs = 0;
        AdvanceChunk();
        payload = {0, static_cast<uint8_t>(m_chunk)};
        Pause(kChunkPauseMs);
    } while (m_remaining > 0);
    if (IsCancelled()) return kOk;
    payload = {0, 0};
    return DownloadChunk(code, frameLength, payload);
}

int CDatalogDlg::Resync(uint16_t code, int frameLength, int previous, int wanted)
{
    if (IsCancelled() || Stalled() || previous > static_cast<int>(m_position) || m_position > m_taken.size()) return kPositionLost;
    LogMessage("Asking the instrument for its last chunk again");
    Pause(kResendPauseMs);
    // Asked for its last chunk again (mode 1, which never moves it on), the instrument sends
    // the chunk before (`previous` records, all taken here) or the one just asked for
    // (`wanted` records): the number of frames and their contents tell which.
    const int most = std::max(previous, wanted);
    const std::array<uint8_t, 2> payload{1, static_cast<uint8_t>(most)};
    PrepareRequest(code, frameLength, payload.data(), 2);
    if (Exchange() != kOk || replyClass == 'f' || !replyData) return kPositionLost;
    std::vector<std::vector<uint8_t>> frames; // the records, then the closing frame
    while (static_cast<int>(frames.size()) <= most) {
        // The frames both answers have must come; a further one only with the longer answer.
        const bool optional = static_cast<int>(frames.size()) > std::min(previous, wanted);
        const int status = ReadReply(optional ? kLateFrameQuietMs : kPortTimeoutMs);
        if (status != kOk && optional && bytesRead == 0) break; // the answer has ended
        if (status != kOk || replyClass == 'f' || !replyData) return kPositionLost;
        frames.emplace_back(DecoderData(), DecoderData() + DecoderDataLength());
        if (IsCancelled()) return kOk;
    }
    if (MoreInputArrives(kLateFrameQuietMs)) return kPositionLost;
    frames.pop_back(); // the closing frame
    const int got = static_cast<int>(frames.size());
    const auto before = m_taken.begin() + static_cast<std::ptrdiff_t>(m_position - static_cast<size_t>(previous));
    const bool isPrevious = got == previous && std::equal(frames.begin(), frames.end(), before);
    const bool isWanted = got == wanted;
    if (isPrevious == isWanted) return kPositionLost; // neither, or no telling which
    ClearGivenUp();
    if (isPrevious) {
        LogMessage("The instrument had not moved on: asking for the next chunk again");
        return kResyncBefore;
    }
    for (size_t i = 0; i < frames.size(); ++i)
        if (m_position + i >= m_taken.size()) StepProgress();
    if (!TakeChunk(frames)) {
        LogMessage("The datalog of the instrument changed during the download");
        return kReadFileError;
    }
    return kOk;
}

void CDatalogDlg::AdvanceChunk()
{
    m_remaining = std::max(0, m_remaining - m_chunk);
    m_chunk = std::min(kChunkRecords, m_remaining);
}

bool CDatalogDlg::TakeChunk(const std::vector<std::vector<uint8_t>>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t at = m_position + i;
        if (at < m_taken.size() && m_taken[at] != frames[i]) return false;
    }
    for (const std::vector<uint8_t>& f : frames) {
        if (m_position++ < m_taken.size()) continue;
        ConsumeRecord(f.data());
        m_taken.push_back(f);
    }
    return true;
}

int CDatalogDlg::DownloadChunk(uint16_t code, int frameLength, std::array<uint8_t, 2>& payload)
{
    // Good record frames of this chunk, in order, kept over the attempts: a resent chunk
    // is read again and the frames already held are compared, not taken twice.
    std::vector<std::vector<uint8_t>> frames;
    int error = kOk;
    for (int attempt = 0; attempt < kDatalogAttempts; ++attempt) {
        if (IsCancelled()) return kOk;
        if (Stalled()) return error != kOk ? error : kReadTimeout;
        error = kOk;
        // A "next" request moves the instrument on: it is sent once. A start request or a
        // resend of the last chunk may go twice.
        const bool movesOn = payload[0] == 0 && payload[1] > 0;
        PrepareRequest(code, frameLength, payload.data(), 2);
        int status = Exchange(movesOn ? 1 : 2);
        // A frame of a class the link does not check carries nothing the chunk can take.
        if (status == kOk && (replyClass == 'f' || !replyData)) status = lastStatus = kReadFileError;
        if (status != kOk) {
            LogFailure("Query Error: Resending last command", status);
            if (movesOn) {
                m_lostStatus = status;
                return kPositionLost;
            }
            error = status;
        } else {
            // What the header says is taken only once the chunk arrived whole and in its
            // place: a frame of an earlier request read as this header says nothing.
            int remaining = m_remaining, total = m_total, chunk = m_chunk;
            bool counted = false;
            const uint8_t* d = DecoderData();
            m_headerStatus = d[2];
            if (m_headerStatus == 0 && remaining == 0) {
                counted = true;
                remaining = total = Be16(d + 3);
                if (total == 0) chunk = 0;
            }
            // The instrument is at this chunk now: a failure asks for it again.
            payload[0] = 1;
            for (int i = 0; i < chunk && error == kOk; ++i) {
                int frame = ReadReply();
                if (frame == kOk && (replyClass == 'f' || !replyData)) frame = lastStatus = kReadFileError;
                if (frame == kOk) {
                    const uint8_t* f = DecoderData();
                    std::vector<uint8_t> data(f, f + DecoderDataLength());
                    const size_t n = static_cast<size_t>(i);
                    if (n < frames.size()) {
                        if (frames[n] != data) {
                            frames.resize(n);
                            frame = lastStatus = kReadFileError;
                        }
                    } else {
                        frames.push_back(std::move(data));
                        if (m_position + n >= m_taken.size()) StepProgress();
                    }
                }
                // The frames after a failed one are not used (their place is uncertain);
                // whatever of them arrives is dropped before the next request.
                if (frame != kOk) {
                    LogFailure("Read Error: 1: Resending last command", frame);
                    error = frame;
                }
                if (IsCancelled()) return kOk;
            }
            if (error == kOk) {
                int closing = ReadReply();
                if (closing == kOk && replyClass == 'f') closing = lastStatus = kReadFileError;
                if (closing != kOk) {
                    LogFailure("Read Error: 2: Resending last command", closing);
                    error = closing;
                } else if (ReplyGivenUp() && MoreInputArrives(kLateFrameQuietMs)) {
                    // After a given-up request its frames may still come, late, and be read
                    // in place of this chunk's: the instrument then goes on talking after
                    // what was taken for the closing frame. Nothing of this attempt is used.
                    LogMessage("Frames of an earlier request arrived late: Resending last command");
                    frames.clear();
                    error = lastStatus = kReadFileError;
                } else {
                    ClearGivenUp();
                    if (counted) SetProgressRange(total + total / 10);
                    m_remaining = remaining;
                    m_total = total;
                    m_chunk = chunk;
                    if (static_cast<size_t>(m_total) < m_taken.size() || !TakeChunk(frames)) {
                        LogMessage("The datalog of the instrument changed during the download");
                        return kReadFileError;
                    }
                    return kOk;
                }
            }
        }
        if (IsCancelled()) return kOk;
        Pause(kResendPauseMs);
    }
    return error;
}

void CDatalogDlg::RunDatalog(uint16_t code, int frameLength, BufferId buffer, uint32_t incompleteFlag)
{
    m_unread = false;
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
    m_unread = m_taken.empty();
    MarkIncomplete();
    CloseWhenDone();
}

void CPeriodicDlg::DoTransfer() { RunDatalog(cmd::kReadPeriodic, 12, BufferId::Periodic, kIncompletePeriodic); }

void CPeriodicDlg::ConsumeRecord(const uint8_t* data) { m_record->StoreReply(cmd::kReadPeriodic, data, 12); }

void CSessionDlg::DoTransfer() { RunDatalog(cmd::kReadSession, 16, BufferId::Session, kIncompleteSession); }

// Decoding a session frame also feeds the record's session item builder.
void CSessionDlg::ConsumeRecord(const uint8_t* data) { m_record->StoreReply(cmd::kReadSession, data, 16); }

} // namespace vidi
