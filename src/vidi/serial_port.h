// The one narrow stream the link talks through: open and configure a device, read
// exactly N bytes or give up after the total read time-out, write with a bounded wait,
// purge the input queue, close. The termios port, the trace wrapper and the scripted
// double of the tests all sit behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vidi {

// Total time-outs of every read and every write, in milliseconds.
constexpr int kPortTimeoutMs = 1400;
// Pause after configuring a freshly opened port, in milliseconds.
constexpr int kPortSettleMs = 130;

struct CIoResult {
    bool ok = true;   // false: the call itself failed (error holds the system error number)
    size_t count = 0; // bytes transferred
    int error = 0;
};

class CSerialPort {
public:
    virtual ~CSerialPort() = default;

    // Opens the device (read and write, exclusive). False with LastError() on failure.
    virtual bool Open(const std::string& device) = 0;
    // Raw 9600 8N1, no flow control, RTS on and DTR off where the device has modem
    // lines, the time-outs above. False with LastError() on failure.
    virtual bool Configure() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int LastError() const = 0;

    // Clears a pending error state of the line (break, framing, overrun).
    virtual void ClearError() = 0;
    // Drops whatever waits in the input queue.
    virtual void PurgeInput() = 0;
    // Writes all bytes or stops after kPortTimeoutMs.
    virtual CIoResult Write(const uint8_t* bytes, size_t count) = 0;
    // Returns when `count` bytes arrived or after `timeoutMs` in all with what arrived.
    virtual CIoResult Read(uint8_t* bytes, size_t count, int timeoutMs = kPortTimeoutMs) = 0;
};

// Makes the port object of one open (the termios port, a traced one, a test double).
using PortFactory = std::function<std::unique_ptr<CSerialPort>()>;

} // namespace vidi
