// The datalog downloads: chunked requests of the periodic (0x4011) or session (0x4012)
// log, each answered by a header frame, the record frames asked for and a closing frame.
#pragma once

#include "vidi/thread_dlg.h"

#include <array>
#include <vector>

namespace vidi {

constexpr int kDatalogAttempts = 10;
constexpr int kChunkRecords = 10;
constexpr int kChunkPauseMs = 30;
constexpr int kResendPauseMs = 500;
// After a failure, how long the line must stay quiet after a chunk's closing frame for the
// chunk to be taken (see DownloadChunk).
constexpr int kLateFrameQuietMs = 300;

class CDatalogDlg : public CThreadDlg {
public:
    CDatalogDlg(CPortManager& app, int templateId, const char* text) : CThreadDlg(app, templateId, "Query Sensor", text) {}

    // The whole log: start, chunks of ten, the closing request. Returns a status. When a
    // "next" request's header never arrived, the instrument is asked for its last chunk
    // again to tell whether it moved on (Resync), and the download goes on from there.
    // Only when that cannot tell is the log read once more from its start, checking the
    // records already taken; a second such loss ends the download.
    int DownloadDatalog(uint16_t code, int frameLength);
    // One request and its frames, with up to ten attempts. The records of a chunk are
    // handed on only once the chunk arrived whole (header, every record frame and the
    // closing frame), so what a failed download keeps is an exact prefix of the log. After
    // a failure, a chunk is taken only when nothing follows its closing frame: frames of a
    // given-up request that arrive late are never taken for a later request's.
    // Returns kPositionLost when a "next" request went unanswered.
    int DownloadChunk(uint16_t code, int frameLength, std::array<uint8_t, 2>& payload);
    void AdvanceChunk();

    uint8_t HeaderStatus() const { return m_headerStatus; }
    int Remaining() const { return m_remaining; }
    int Total() const { return m_total; }
    int Chunk() const { return m_chunk; }
    // Records handed on by this download.
    size_t RecordsRead() const { return m_taken.size(); }
    // The log was asked for and nothing of it was read (the download failed, gave up or
    // was cancelled before its first chunk arrived whole): not to be taken for an empty log.
    bool LogUnread() const { return m_unread; }
    // The log was read from its start a second time after a lost "next" request.
    bool Restarted() const { return m_restarted; }

    // DownloadChunk's answer when the instrument's place in the log is unknown.
    static constexpr int kPositionLost = -1;
    // Resync's answer when the instrument had not moved on: the request is sent again.
    static constexpr int kResyncBefore = -2;

protected:
    // The data of one record frame (reply byte 5 on): decoded and kept as a copy.
    virtual void ConsumeRecord(const uint8_t* data) = 0;
    // The periodic and session transfers: mode 1, the log, the closing modes.
    void RunDatalog(uint16_t code, int frameLength, BufferId buffer, uint32_t incompleteFlag);

private:
    void LogFailure(const char* step, int status);
    // One pass over the log from its start.
    int ReadLog(uint16_t code, int frameLength);
    // After a lost "next" request for `wanted` records: asks for the last chunk again. When
    // the instrument answers with the chunk before (`previous` records, the last taken),
    // kResyncBefore; with `wanted` records that are not that chunk, they are taken (kOk);
    // when it cannot be told (a broken answer, or both chunks alike), kPositionLost.
    int Resync(uint16_t code, int frameLength, int previous, int wanted);
    // Hands on the records of a chunk that arrived whole; records the download already
    // took (a pass after a restart) are compared instead. False when they differ.
    bool TakeChunk(const std::vector<std::vector<uint8_t>>& frames);

    uint8_t m_headerStatus = 0;
    int m_remaining = 0;
    int m_total = 0;
    int m_chunk = 0;
    size_t m_position = 0;                     // records of the current pass taken or checked
    std::vector<std::vector<uint8_t>> m_taken; // data of the records handed on, in order
    int m_lostStatus = 0;                      // status of the request whose reply was lost
    bool m_restarted = false;
    bool m_unread = false;
};

class CPeriodicDlg : public CDatalogDlg {
public:
    explicit CPeriodicDlg(CPortManager& app) : CDatalogDlg(app, 195, "Reading Periodic Datalog") {}

protected:
    void DoTransfer() override;
    void ConsumeRecord(const uint8_t* data) override;
};

class CSessionDlg : public CDatalogDlg {
public:
    explicit CSessionDlg(CPortManager& app) : CDatalogDlg(app, 201, "Reading Session Datalog") {}

protected:
    void DoTransfer() override;
    void ConsumeRecord(const uint8_t* data) override;
};

} // namespace vidi
