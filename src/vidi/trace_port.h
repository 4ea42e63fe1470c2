// A port wrapper that writes a hex trace of every byte written and read, with the time
// elapsed since the trace started. This is the one place where the wire is logged.
//
//   +   12.345 open /dev/ttyS0 ok
//   +   12.480 W 05 06 00 01 11 16
//   +   12.520 R 55 13 07 01 11 ... (19/19)
//   +   13.920 R (0/19) time-out
#pragma once

#include "vidi/serial_port.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

namespace vidi {

// A trace file shared by every port opened during one program run.
class CTraceSink {
public:
    explicit CTraceSink(std::FILE* out) : m_out(out), m_start(std::chrono::steady_clock::now()) {}
    void Line(const char* what, const uint8_t* bytes, size_t count, const char* suffix);

private:
    std::FILE* m_out;
    std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;
};

class CTracePort : public CSerialPort {
public:
    CTracePort(std::unique_ptr<CSerialPort> inner, std::shared_ptr<CTraceSink> sink)
        : m_inner(std::move(inner)), m_sink(std::move(sink)) {}

    bool Open(const std::string& device) override;
    bool Configure() override;
    void Close() override;
    bool IsOpen() const override { return m_inner->IsOpen(); }
    int LastError() const override { return m_inner->LastError(); }
    void ClearError() override { m_inner->ClearError(); }
    void PurgeInput() override;
    CIoResult Write(const uint8_t* bytes, size_t count) override;
    CIoResult Read(uint8_t* bytes, size_t count, int timeoutMs = kPortTimeoutMs) override;

private:
    std::unique_ptr<CSerialPort> m_inner;
    std::shared_ptr<CTraceSink> m_sink;
};

} // namespace vidi
