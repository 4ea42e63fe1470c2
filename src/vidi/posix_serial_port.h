// CSerialPort on a POSIX terminal device (serial ports, USB adapters, pseudo-terminals).
#pragma once

#include "vidi/serial_port.h"

namespace vidi {

// Owns one file descriptor; -1 means closed, and the destructor closes it. Open and Configure
// leave 0 or the system error number in m_error, while Read and Write report errors only in their
// CIoResult.
class CPosixSerialPort : public CSerialPort {
public:
    ~CPosixSerialPort() override;

    bool Open(const std::string& device) override;
    bool Configure() override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    int LastError() const override { return m_error; }

    void ClearError() override;
    void PurgeInput() override;
    CIoResult Write(const uint8_t* bytes, size_t count) override;
    CIoResult Read(uint8_t* bytes, size_t count, int timeoutMs = kPortTimeoutMs) override;

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace vidi
