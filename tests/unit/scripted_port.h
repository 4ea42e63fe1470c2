// A serial port double for unit tests: an input queue fed by a responder that sees every
// request written, scripted write results, and a record of everything written. Reads
// return at once with what is queued (a time-out costs no time).
#pragma once

#include "vidi/serial_port.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace vidi::test {

class CScriptedPort : public CSerialPort {
public:
    using Responder = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& request)>;

    struct CState {
        std::mutex mutex;
        Responder responder;
        std::deque<uint8_t> input;
        std::deque<CIoResult> writeResults; // consumed per write; empty: all bytes written
        std::vector<std::vector<uint8_t>> written;
        std::vector<std::string> opened;
        std::vector<std::string> present{"/dev/ttyS0"}; // devices that open
        int openError = 2;                              // ENOENT
        int purges = 0;
        bool failConfigure = false;
    };

    explicit CScriptedPort(std::shared_ptr<CState> state) : m_state(std::move(state)) {}

    bool Open(const std::string& device) override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->opened.push_back(device);
        for (const auto& p : m_state->present)
            if (p == device) return m_open = true;
        m_error = m_state->openError;
        return false;
    }
    bool Configure() override
    {
        if (m_state->failConfigure) m_error = 25;
        return !m_state->failConfigure;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    int LastError() const override { return m_error; }
    void ClearError() override {}
    void PurgeInput() override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->input.clear();
        ++m_state->purges;
    }
    CIoResult Write(const uint8_t* bytes, size_t count) override
    {
        std::lock_guard lock(m_state->mutex);
        CIoResult r{true, count, 0};
        if (!m_state->writeResults.empty()) {
            r = m_state->writeResults.front();
            m_state->writeResults.pop_front();
        }
        std::vector<uint8_t> req(bytes, bytes + r.count);
        m_state->written.push_back(req);
        if (r.ok && r.count == count && m_state->responder) {
            const auto reply = m_state->responder(req);
            m_state->input.insert(m_state->input.end(), reply.begin(), reply.end());
        }
        return r;
    }
    CIoResult Read(uint8_t* bytes, size_t count, int = kPortTimeoutMs) override
    {
        std::lock_guard lock(m_state->mutex);
        size_t n = 0;
        while (n < count && !m_state->input.empty()) {
            bytes[n++] = m_state->input.front();
            m_state->input.pop_front();
        }
        return {true, n, 0};
    }

private:
    std::shared_ptr<CState> m_state;
    bool m_open = false;
    int m_error = 0;
};

} // namespace vidi::test
