// Auto-detection on one port: while the port is idle a worker sends the identify command
// every 2.5 seconds and reports an instrument whose serial number is not open in a
// document. The link session of the port starts and stops it.
#pragma once

#include "vidi/known_instruments.h"
#include "vidi/thread_dlg.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vidi {

constexpr int kPollPauseMs = 2500;

class CADetectThread : public CThreadDlg {
public:
    // `known`: the instruments open in documents, shared by the pollers of every port.
    CADetectThread(CPortManager& app, CKnownInstruments& known);

    // The list of instruments open in documents (duplicates allowed).
    void AddKnownInstrument(uint32_t serial);
    void RemoveKnownInstrument(uint32_t serial);
    bool IsKnownInstrument(uint32_t serial) const;

    // Instruments the user is done with while they stay on the link: one whose document
    // was just closed, or whose download was cancelled or declined. They are not reported
    // again until they stop answering the poll (or another instrument answers).
    void SetAside(uint32_t serial);
    bool IsSetAside(uint32_t serial) const;

    // Reports `serial` through onFound unless it is known or set aside; returns whether it
    // was known (or set aside).
    bool NotifyInstrumentFound(uint32_t serial);

    // Starts the polling worker on the open port.
    bool StartPolling();
    // Asks the worker to stop: it finishes its current pass (a pause ends at once).
    void RequestStop();

    // Set before polling starts; called on the worker thread.
    std::function<void(uint32_t serial)> onFound; // a new instrument answered
    std::function<void()> onTick;                 // before and after each identify attempt
    std::function<void()> onStopped;              // polling ended
    int pollPauseMs = kPollPauseMs;

protected:
    void DoTransfer() override;

private:
    CKnownInstruments& m_known;
    mutable std::mutex m_listLock; // guards m_setAside
    std::vector<uint32_t> m_setAside;
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepCv;
    // The poll's answer: the instruments set aside that did not answer are forgotten.
    void Answered(const uint32_t* serial);
};

} // namespace vidi
