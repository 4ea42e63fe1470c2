// The desktop program's state around instrument operations: how many run (one at a time in
// the whole program), the transfer window host of the running transfer, and whether the
// main window waits to close once they have ended.
#pragma once

#include <functional>

namespace vidi::shell {

class CTransferHost;

class COperationGate {
public:
    bool Running() const { return m_active > 0; }
    bool CloseRequested() const { return m_closeRequested; }
    // The running transfer (if any) is asked to stop; the window closes once no operation runs.
    void RequestClose();
    // The user kept the window after all.
    void ClearCloseRequest() { m_closeRequested = false; }
    // Asks the running transfer to stop.
    void CancelRunning();
    // Runs when the last operation ends while a close is requested.
    std::function<void()> idleAfterClose;

    // Marks an instrument operation.
    class COperationScope {
    public:
        explicit COperationScope(COperationGate& gate);
        ~COperationScope();
        COperationScope(const COperationScope&) = delete;
        COperationScope& operator=(const COperationScope&) = delete;

    private:
        COperationGate& m_gate;
    };
    // The transfer window host a transfer runs through.
    class CHostScope {
    public:
        CHostScope(COperationGate& gate, CTransferHost& host);
        ~CHostScope();
        CHostScope(const CHostScope&) = delete;
        CHostScope& operator=(const CHostScope&) = delete;

    private:
        COperationGate& m_gate;
        CTransferHost* m_previous;
    };

private:
    int m_active = 0;
    bool m_closeRequested = false;
    CTransferHost* m_activeHost = nullptr;
};

} // namespace vidi::shell
