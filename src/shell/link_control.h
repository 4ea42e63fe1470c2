// The instrument link as the windows see it: the operations on the instrument, the port
// they run on and auto-detection.
#pragma once

#include "vidi/serial_port.h"

#include <cstdint>

namespace vidi {
class CPortManager;
}

namespace vidi::shell {

class COperationRunner;

class ILinkController {
public:
    virtual ~ILinkController() = default;

    // The frame around every operation that talks to the instrument.
    virtual COperationRunner& Operations() = 0;
    // The port transfers are made on (the port of the settings).
    virtual CPortManager& PortManager() = 0;
    // The serial port every link of the program uses (the Dock's ports too).
    virtual const PortFactory& LinkPortFactory() const = 0;
    // True while an instrument operation runs.
    virtual bool OperationRunning() const = 0;
    // The main window wants to close while an operation runs: the running transfer is
    // asked to stop, and the window closes when the operation has ended.
    virtual void CloseWhenIdle() = 0;
    virtual bool CloseRequested() const = 0;
    // On (when the "auto detect" setting is on): opens the port and starts polling.
    // Off: stops polling, waits for the poller to let go, closes the port.
    virtual void SetAutoDetect(bool on) = 0;
    // An instrument open in a document is not read again by auto-detection; a document
    // window closed lets it go (it is read again once it has left the link).
    virtual void KnowInstrument(uint32_t serial) = 0;
    virtual void ForgetInstrument(uint32_t serial) = 0;
};

} // namespace vidi::shell
