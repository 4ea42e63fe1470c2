/*
 * Polls a port on a worker thread: each pass sends the identify command, takes the serial number
 * from the reply and calls onFound unless that serial is known or set aside. The poll's own
 * results also prune the set-aside list, which m_listLock protects. RequestStop ends the loop and
 * cuts its pause short, after which onStopped runs and CloseWhenDone is called.
 */
#include "vidi/adetect_thread.h"

#include "data/byte_order.h"
#include "vidi/command_catalogue.h"
#include "vidi/status.h"

#include <algorithm>
#include <chrono>

namespace vidi {

CADetectThread::CADetectThread(CPortManager& app, CKnownInstruments& known)
    : CThreadDlg(app, 236, "Auto Detect", "Autodetect Dialog"), m_known(known)
{
}

void CADetectThread::AddKnownInstrument(uint32_t serial) { m_known.Add(serial); }
void CADetectThread::RemoveKnownInstrument(uint32_t serial) { m_known.Remove(serial); }
bool CADetectThread::IsKnownInstrument(uint32_t serial) const { return m_known.Contains(serial); }

void CADetectThread::SetAside(uint32_t serial)
{
    std::lock_guard lock(m_listLock);
    if (std::find(m_setAside.begin(), m_setAside.end(), serial) == m_setAside.end()) m_setAside.push_back(serial);
}

bool CADetectThread::IsSetAside(uint32_t serial) const
{
    std::lock_guard lock(m_listLock);
    return std::find(m_setAside.begin(), m_setAside.end(), serial) != m_setAside.end();
}

void CADetectThread::Answered(const uint32_t* serial)
{
    std::lock_guard lock(m_listLock);
    // Keeps only the serial that answered: with 5 and 9 set aside, an answer from 9 leaves 9. Null
    // clears the list.
    std::erase_if(m_setAside, [serial](uint32_t s) { return !serial || s != *serial; });
}

bool CADetectThread::NotifyInstrumentFound(uint32_t serial)
{
    const bool known = IsKnownInstrument(serial) || IsSetAside(serial);
    if (!known && onFound) onFound(serial);
    return known;
}

bool CADetectThread::StartPolling() { return StartWorker(); }

void CADetectThread::RequestStop()
{
    RequestCancel();
    // Taking the mutex after cancelling means the worker has either not yet tested the flag or is
    // already waiting, so the wake-up cannot be lost.
    std::lock_guard lock(m_sleepMutex);
    m_sleepCv.notify_all();
}

void CADetectThread::DoTransfer()
{
    while (!IsCancelled()) {
        if (onTick) onTick();
        instrumentId = 0;
        PrepareRequest(cmd::kIdentify, 12);
        if (Exchange() == kOk) {
            // Data bytes 9..11 (reply bytes 14..16): the serial number, high byte first.
            const uint32_t serial = Be24(reply.data() + 14);
            Answered(&serial);
            NotifyInstrumentFound(serial);
        } else if (!IsCancelled()) {
            // Skipped after a cancel, which says nothing about whether an instrument is still
            // there.
            Answered(nullptr); // nothing on the link any more
        }
        if (onTick) onTick();
        // The pause ends early when polling is switched off; the pass itself is finished.
        std::unique_lock lock(m_sleepMutex);
        m_sleepCv.wait_for(lock, std::chrono::milliseconds(pollPauseMs), [this] { return IsCancelled(); });
    }
    if (onStopped) onStopped();
    CloseWhenDone();
}

} // namespace vidi
