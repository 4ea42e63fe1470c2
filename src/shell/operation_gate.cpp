/*
 * Keeps a count of running operations and a pointer to the current transfer host, both maintained
 * by scope objects. The scope that brings the count back to zero runs idleAfterClose if a close is
 * pending.
 */
#include "shell/operation_gate.h"

#include "shell/transfer_host.h"

namespace vidi::shell {

void COperationGate::RequestClose()
{
    m_closeRequested = true;
    CancelRunning();
}

void COperationGate::CancelRunning()
{
    if (m_activeHost) m_activeHost->CancelRunning();
}

COperationGate::COperationScope::COperationScope(COperationGate& gate) : m_gate(gate) { ++m_gate.m_active; }

COperationGate::COperationScope::~COperationScope()
{
    if (--m_gate.m_active == 0 && m_gate.m_closeRequested && m_gate.idleAfterClose) m_gate.idleAfterClose();
}

COperationGate::CHostScope::CHostScope(COperationGate& gate, CTransferHost& host) : m_gate(gate), m_previous(gate.m_activeHost)
{
    m_gate.m_activeHost = &host;
    // A close requested before this host was registered could not reach it, so it is cancelled
    // here.
    if (m_gate.m_closeRequested) host.CancelRunning();
}

COperationGate::CHostScope::~CHostScope() { m_gate.m_activeHost = m_previous; }

} // namespace vidi::shell
