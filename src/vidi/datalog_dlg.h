// The datalog downloads: chunked requests of the periodic (0x4011) or session (0x4012)
// log, each answered by a header frame, the record frames asked for and a closing frame.
#pragma once

#include "vidi/thread_dlg.h"

#include <array>

namespace vidi {

constexpr int kDatalogAttempts = 10;
constexpr int kChunkRecords = 10;
constexpr int kChunkPauseMs = 30;
constexpr int kResendPauseMs = 500;

class CDatalogDlg : public CThreadDlg {
public:
    CDatalogDlg(CPortManager& app, int templateId, const char* text) : CThreadDlg(app, templateId, "Query Sensor", text) {}

    // The whole log: start, chunks of ten, the closing request. Returns a status.
    int DownloadDatalog(uint16_t code, int frameLength);
    // One request and its frames, with up to ten attempts.
    int DownloadChunk(uint16_t code, int frameLength, std::array<uint8_t, 2>& payload);
    void AdvanceChunk();

    uint8_t HeaderStatus() const { return m_headerStatus; }
    int Remaining() const { return m_remaining; }
    int Total() const { return m_total; }
    int Chunk() const { return m_chunk; }

protected:
    // The data of one record frame (reply byte 5 on): decoded and kept as a copy.
    virtual void ConsumeRecord(const uint8_t* data) = 0;
    // The periodic and session transfers: mode 1, the log, the closing modes.
    void RunDatalog(uint16_t code, int frameLength, BufferId buffer, uint32_t incompleteFlag);

private:
    void LogFailure(const char* step, int status);

    uint8_t m_headerStatus = 0;
    int m_remaining = 0;
    int m_total = 0;
    int m_chunk = 0;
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
