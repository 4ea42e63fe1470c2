#include "vidi/thread_dlg.h"

#include "data/format.h"
#include "vidi/command_catalogue.h"
#include "vidi/port_manager.h"
#include "vidi/serial_port.h"
#include "vidi/status.h"

#include <chrono>
#include <system_error>

namespace vidi {
namespace {

// Pauses of the link (milliseconds): between a request and the read of its reply, and
// after the read.
constexpr int kWriteReadPauseMs = 5;
constexpr int kAfterReadPauseMs = 30;
// Before resending after a failed read, input is dropped until the line has been quiet
// this long (bounded by the read time-out), so a late reply is not taken for the next.
constexpr int kQuietMs = 100;

class CNullObserver : public ITransferObserver {};
CNullObserver g_nullObserver;

} // namespace

void CWaitingHost::RunModal(CThreadDlg& dlg)
{
    dlg.MarkInitialised();
    while (!dlg.WaitUntilClosing(50)) {
        if (m_interrupt && *m_interrupt) dlg.RequestCancel();
    }
}

CThreadDlg::CThreadDlg(CPortManager& app, int templateId, const char* caption, const char* text)
    : m_app(app), m_templateId(templateId), m_caption(caption), m_text(text), m_observer(&g_nullObserver)
{
}

CThreadDlg::~CThreadDlg() { JoinWorker(); }

bool CThreadDlg::RunTransfer(CSentrova& record, ITransferHost& host)
{
    JoinWorker();
    m_cancel = false;
    m_closing = false;
    m_incomplete = false;
    m_stalled = false;
    m_bounded = true;
    m_progressPos = 0;
    m_progressRange = 30;
    m_record = &record;
    m_otherInstrument = false;
    m_found = {};
    instrumentId = record.instrumentId;
    m_port = m_app.Port();
    m_observer = &host;
    try {
        m_worker = std::thread([this] { Worker(); });
    } catch (const std::system_error&) {
        m_observer = &g_nullObserver;
        return false;
    }
    host.RunModal(*this);
    JoinWorker();
    m_observer = &g_nullObserver;
    if (m_incomplete && m_app.Settings().errorDetail) host.ShowMessageData(*this);
    const bool result = !m_incomplete && !m_cancel;
    if (!m_cancel && !m_otherInstrument) record.lastTransferTime = COleDateTime::Current();
    return result;
}

bool CThreadDlg::StartWorker(ITransferObserver* observer)
{
    JoinWorker();
    m_cancel = false;
    m_closing = false;
    m_stalled = false;
    m_bounded = false;
    m_port = m_app.Port();
    m_observer = observer ? observer : &g_nullObserver;
    try {
        m_worker = std::thread([this] { Worker(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CThreadDlg::JoinWorker()
{
    if (m_worker.joinable()) m_worker.join();
}

void CThreadDlg::Worker()
{
    {
        std::lock_guard lock(m_app.PortLock());
        DoTransfer();
    }
    // A body that forgot to ask would leave its host waiting for ever.
    if (!m_closing) CloseWhenDone();
}

// --- link steps -------------------------------------------------------------------

bool CThreadDlg::Stalled()
{
    if (m_stalled) return true;
    if (!m_bounded || !m_app.LinkStalled()) return false;
    m_stalled = true;
    LogMessage(Format("No answer from the instrument for %d seconds: the transfer stops", m_app.Settings().stallLimitMs / 1000));
    return true;
}

int CThreadDlg::Exchange(int attempts)
{
    if (m_cancel) return kWriteFileError;
    int status = kOk;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A link without progress for too long is given up: the exchange fails at once.
        if (Stalled()) {
            if (attempt == 0) return lastStatus = kReadTimeout;
            break;
        }
        status = WriteRequest();
        if (status != kOk) continue;
        Pause(kWriteReadPauseMs);
        status = ReadReply();
        Pause(kAfterReadPauseMs);
        if (status == kOk) break;
    }
    StepProgress();
    return status;
}

void CThreadDlg::DrainStaleInput()
{
    uint8_t sink[64];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPortTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline && !m_cancel) {
        if (m_port->Read(sink, sizeof sink, kQuietMs).count == 0) break;
    }
    m_lineDirty = false;
}

bool CThreadDlg::MoreInputArrives(int ms)
{
    if (!m_port) return false;
    uint8_t sink[64];
    if (m_port->Read(sink, sizeof sink, ms).count == 0) return false;
    m_lineDirty = true;
    return true;
}

int CThreadDlg::WriteRequest()
{
    if (m_cancel) return lastStatus = kWriteFileError;
    if (!m_port) return lastStatus = kWriteFileError;
    m_port->ClearError();
    // Whatever waits in the input queue now is no reply to this request: a late reply
    // of an earlier attempt, the rest of a broken frame, noise.
    if (m_lineDirty) DrainStaleInput();
    m_port->PurgeInput();
    const CIoResult r = m_port->Write(request.data(), static_cast<size_t>(requestLength));
    bytesWritten = static_cast<uint32_t>(r.count);
    if (!r.ok) return lastStatus = kWriteFileError;
    if (r.count == static_cast<size_t>(requestLength)) return kOk;
    m_lineDirty = m_replyGivenUp = true;
    return lastStatus = (r.count == 0 ? kWriteTimeout : kPartialWrite);
}

int CThreadDlg::ReadReply(int timeoutMs)
{
    if (!m_port) return lastStatus = kReadFileError;
    m_port->ClearError();
    reply.fill(0);
    const CIoResult r = m_port->Read(reply.data(), static_cast<size_t>(expectedReplyLength), timeoutMs);
    if (!r.ok) {
        bytesRead = static_cast<uint32_t>(r.count);
        m_lineDirty = m_replyGivenUp = true;
        return lastStatus = kReadFileError;
    }
    int status = AcceptReply(static_cast<uint32_t>(r.count));
    // A reply echoes the command it answers; one that names another command is a stale
    // reply to an earlier request and is never taken for this one.
    if (status == kOk && replyClass != 'f' && (reply[3] != request[3] || reply[4] != request[4]))
        status = lastStatus = kReadFileError;
    // An instrument answers with the ID it was asked by; a reply with another ID is not
    // this instrument's (or not intact). Only a broadcast (ID 0) is answered with whatever
    // ID the instrument has, and the reply to an ID write may carry the new ID.
    if (status == kOk && replyClass != 'f' && !ReplyIdMatches()) status = lastStatus = kReadFileError;
    // The unchecked class 'f' is how an instrument of a class the program does not know
    // answers the identify command. Anywhere else such a frame carries nothing the step can
    // take and fails the attempt like any broken reply, so it is asked for again.
    if (status == kOk && replyClass == 'f' && !(request[3] == (cmd::kIdentify >> 8) && request[4] == (cmd::kIdentify & 0xFF)))
        status = lastStatus = kReadFileError;
    if (status != kOk) m_lineDirty = m_replyGivenUp = true;
    else if (replyClass != 'f') m_app.NoteLinkProgress();
    return status;
}

bool CThreadDlg::ReplyIdMatches() const
{
    if (request[2] == 0 || reply[2] == request[2]) return true;
    const bool idWrite = request[3] == (cmd::kSetInstrumentId >> 8) && request[4] == (cmd::kSetInstrumentId & 0xFF);
    return idWrite && requestLength > 6 && reply[2] == request[5];
}

// --- progress and display -------------------------------------------------------

void CThreadDlg::StepProgress()
{
    const int pos = ++m_progressPos;
    m_observer->ProgressPosition(pos, m_progressRange);
}

void CThreadDlg::SetProgressRange(int n)
{
    m_progressRange = n;
    m_observer->ProgressRange(n);
}

void CThreadDlg::SetStepImage(const std::string& label, bool success) { m_observer->StepImage(label, success); }

void CThreadDlg::LogMessage(const std::string& text) { m_observer->LogLine(text); }

void CThreadDlg::CloseWhenDone()
{
    {
        std::lock_guard lock(m_closeMutex);
        m_closing = true;
    }
    m_closeCv.notify_all();
    m_observer->CloseRequested();
}

void CThreadDlg::WaitUntilClosing()
{
    std::unique_lock lock(m_closeMutex);
    m_closeCv.wait(lock, [this] { return m_closing.load(); });
}

bool CThreadDlg::WaitUntilClosing(int timeoutMs)
{
    std::unique_lock lock(m_closeMutex);
    return m_closeCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_closing.load(); });
}

// --- helpers of the transfers ---------------------------------------------------

void CThreadDlg::Pause(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CThreadDlg::TransferMode(uint8_t value)
{
    PrepareRequest(cmd::kTransferMode, 1, value);
    Exchange();
}

bool CThreadDlg::ReadInto(uint16_t code, int replyLength, const uint8_t* payload, int payloadLength)
{
    PrepareRequest(code, replyLength, payload, payloadLength);
    if (Exchange() != kOk) return false;
    // An unchecked 'f' reply in the middle of a read-out carries no data to decode.
    if (replyClass == 'f' || !replyData) return false;
    m_record->StoreReply(code, DecoderData(), static_cast<uint8_t>(DecoderDataLength()));
    return true;
}

bool CThreadDlg::Send(uint16_t code, int replyLength, const uint8_t* payload, int payloadLength)
{
    PrepareRequest(code, replyLength, payload, payloadLength);
    return Exchange() == kOk;
}

void CThreadDlg::CloseModes()
{
    TransferMode(1);
    TransferMode(0);
}

bool CThreadDlg::CheckIdentityReply(uint16_t code)
{
    if (!m_expected.Known()) return true;
    CGeneralData reply;
    if (code == cmd::kIdentify) {
        // An instrument of a class the program does not know is never the document's.
        m_found = {};
        m_found.instrumentClass = replyClass;
        if (replyClass != 'f' && replyData) {
            reply.DecodeIdentify(DecoderData());
            m_found.serialNumber = reply.serialNumber;
        }
    } else if (code == cmd::kReadModel && replyClass != 'f' && replyData) {
        reply.DecodeModel(DecoderData());
        m_found.modelCode = reply.modelCode;
        m_found.modelName = reply.modelName;
    } else {
        return true;
    }
    if (SameInstrument(m_expected, m_found)) return true;
    m_otherInstrument = true;
    LogMessage("Another instrument is on the port: " + DescribeInstrument(m_found));
    return false;
}

bool CThreadDlg::ConfirmInstrument()
{
    if (!m_expected.Known()) return true;
    for (const uint16_t code : {cmd::kIdentify, cmd::kReadModel}) {
        const CCommand* command = FindCommand(code);
        PrepareRequest(code, command ? command->replyLength : 0);
        const bool answered = Exchange() == kOk && replyClass != 'f' && replyData;
        if (!answered || !CheckIdentityReply(code)) {
            MarkIncomplete();
            return false;
        }
    }
    return true;
}

bool CThreadDlg::FastTransfer() const { return m_app.Settings().fastTransfer; }

} // namespace vidi
