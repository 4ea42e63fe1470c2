// The base of every transfer: the frame state of one transfer, the request/reply
// exchange over the borrowed port, the worker thread that runs the transfer's body under
// the port lock, and the cancel, closing and initialised flags shared with whoever shows
// the transfer. Every effect a user would see goes to an observer.
#pragma once

#include "data/instrument_identity.h"
#include "data/sentrova.h"
#include "vidi/frame.h"
#include "vidi/serial_port.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vidi {

class CPortManager;
class CSerialPort;
class CThreadDlg;

// What a transfer shows. Called on the worker thread; implementations post to their
// display. Positions may run past the range; a bar shows them at its end.
class ITransferObserver {
public:
    virtual ~ITransferObserver() = default;
    virtual void ProgressRange(int range) { (void)range; }
    virtual void ProgressPosition(int position, int range) { (void)position, (void)range; }
    // The outcome of one step of the general information download (its indicator).
    virtual void StepImage(const std::string& label, bool success) { (void)label, (void)success; }
    // A line for the transfer's message box.
    virtual void LogLine(const std::string& text) { (void)text; }
    // The worker is done and asks the transfer's window to close. Also reflected in
    // CThreadDlg::IsClosing(), so a window created later still sees it.
    virtual void CloseRequested() {}
};

// Runs the modal part of a transfer on the caller's thread: the desktop program shows
// the dialog until the worker asks to close; the command line and the tests wait.
class ITransferHost : public ITransferObserver {
public:
    // Returns only after the worker asked to close (dlg.WaitUntilClosing() does that).
    virtual void RunModal(CThreadDlg& dlg) = 0;
    // The message data dialog shown after an incomplete transfer with "error detail" on.
    virtual void ShowMessageData(CThreadDlg& dlg) { (void)dlg; }
};

// A host without a display: waits for the worker, cancelling it when `interrupt`
// becomes true (the command line's Ctrl+C).
class CWaitingHost : public ITransferHost {
public:
    explicit CWaitingHost(const std::atomic<bool>* interrupt = nullptr) : m_interrupt(interrupt) {}
    void RunModal(CThreadDlg& dlg) override;

private:
    const std::atomic<bool>* m_interrupt;
};

class CThreadDlg : public CFrame {
public:
    CThreadDlg(CPortManager& app, int templateId, const char* caption, const char* text);
    virtual ~CThreadDlg();
    CThreadDlg(const CThreadDlg&) = delete;
    CThreadDlg& operator=(const CThreadDlg&) = delete;

    // The whole transfer on `record`: starts the worker, lets the host run the modal
    // part, then reports. True when complete and not cancelled. Unless cancelled or
    // another instrument answered, the record's last transfer time becomes now.
    virtual bool RunTransfer(CSentrova& record, ITransferHost& host);

    // Starts the worker without a dialog (auto-detection). False if no thread started.
    bool StartWorker(ITransferObserver* observer = nullptr);
    // Waits for a worker started by StartWorker to end.
    void JoinWorker();

    // --- link steps (worker thread) ---
    // One request and its reply, with up to `attempts` tries (two in the protocol).
    int Exchange(int attempts = 2);
    int WriteRequest();
    int ReadReply(int timeoutMs = kPortTimeoutMs);
    // Waits `ms` for input after the last frame of a reply. The instrument sends nothing
    // unasked, so anything that arrives is the tail of a reply that came after frames of
    // an earlier, given-up request were read in its place: true, and the line is dropped
    // clean before the next request.
    bool MoreInputArrives(int ms);
    // A reply was given up (a read failed, a write was cut short) since ClearGivenUp():
    // frames of that request may still be on their way.
    bool ReplyGivenUp() const { return m_replyGivenUp; }
    void ClearGivenUp() { m_replyGivenUp = false; }

    // --- progress and display (worker thread) ---
    void StepProgress();
    void SetProgressRange(int n);
    void SetStepImage(const std::string& label, bool success);
    void LogMessage(const std::string& text);
    void CloseWhenDone();

    // --- shared flags ---
    void RequestCancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }
    bool IsClosing() const { return m_closing; }
    bool IsIncomplete() const { return m_incomplete; }
    // The transfer gave up: the instrument had sent no good reply for the stall limit.
    bool IsStalled() const { return m_stalled; }
    // The window of the transfer was created (the desktop program's dialog).
    void MarkInitialised() { m_initialised = true; }
    bool IsInitialised() const { return m_initialised; }
    // Blocks until the worker asked to close; with a time-out, false when it has not.
    void WaitUntilClosing();
    bool WaitUntilClosing(int timeoutMs);

    // The instrument this transfer must find on the port before it writes anything into
    // the record or into the instrument (an update or a write on an open document). Without
    // it, whatever instrument answers is taken (a new connection).
    void ExpectInstrument(const CInstrumentIdentity& identity) { m_expected = identity; }
    // The last run stopped because another instrument answered; FoundInstrument() says which.
    bool MetOtherInstrument() const { return m_otherInstrument; }
    const CInstrumentIdentity& FoundInstrument() const { return m_found; }

    int ProgressPosition() const { return m_progressPos; }
    int ProgressRange() const { return m_progressRange; }
    int TemplateId() const { return m_templateId; }
    const char* Caption() const { return m_caption; }
    const char* Text() const { return m_text; }
    CSentrova* Record() const { return m_record; }

protected:
    // The worker's body; ends with CloseWhenDone().
    virtual void DoTransfer() = 0;

    void MarkIncomplete() { m_incomplete = true; }
    // Whether the link has been without progress for longer than the stall limit (only for
    // transfers run with RunTransfer; auto-detection polls a silent port by design). The
    // first time it says so, the transfer's message box says why it stops.
    bool Stalled();
    // The fixed pauses of the protocol.
    void Pause(int ms);
    // The transfer mode command with value 1 or 0; its outcome is not used.
    void TransferMode(uint8_t value);
    // Prepares and exchanges one request; on success `StoreReply`s it into the record.
    bool ReadInto(uint16_t code, int replyLength, const uint8_t* payload, int payloadLength);
    // Prepares and exchanges one request; true on a good reply.
    bool Send(uint16_t code, int replyLength, const uint8_t* payload = nullptr, int payloadLength = 0);
    bool FastTransfer() const;
    // Reads the identity (identify, then model) of the instrument on the port and compares it
    // with the expected one; nothing goes into the record. True when no instrument is
    // expected or the same one answered; false (and the transfer marked incomplete) when the
    // instrument did not answer or another one did.
    bool ConfirmInstrument();
    // Checks the good reply just received to the identify or model command against the
    // expected instrument. False when another instrument answered (MetOtherInstrument()).
    bool CheckIdentityReply(uint16_t code);
    // Transfer mode 1 then 0: the close of every upload.
    void CloseModes();

    CPortManager& m_app;
    CSentrova* m_record = nullptr;

private:
    void Worker();
    void DrainStaleInput();
    // Whether the reply's instrument ID (byte 2) answers the request's.
    bool ReplyIdMatches() const;

    int m_templateId;
    const char* m_caption;
    const char* m_text;
    CSerialPort* m_port = nullptr;
    ITransferObserver* m_observer = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false}, m_closing{false}, m_initialised{false}, m_incomplete{false}, m_stalled{false};
    bool m_bounded = false; // the stall limit applies
    std::atomic<int> m_progressPos{0}, m_progressRange{30};
    bool m_lineDirty = false;
    bool m_replyGivenUp = false;
    CInstrumentIdentity m_expected;
    CInstrumentIdentity m_found;
    bool m_otherInstrument = false;
    std::mutex m_closeMutex;
    std::condition_variable m_closeCv;
};

} // namespace vidi
