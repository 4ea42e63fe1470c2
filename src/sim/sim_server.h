// The instrument side of the link on a pseudo-terminal: reads request frames, checks
// them, answers as the instrument model says, injects faults, optionally paces every
// byte at the 9600-baud byte time. Runs on its own thread; usable in-process (tests,
// the desktop program's demo mode) and by the vidi-sim program.
#pragma once

#include "sim/fault_plan.h"
#include "sim/instrument_model.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vidi::sim {

// Time of one byte on a 9600-baud 8N1 line (start, 8 data, stop bits), in microseconds.
constexpr double kByteMicros = 10.0 * 1e6 / 9600.0;

struct CSimOptions {
    bool pace = false;           // send and receive at the 9600-baud byte time
    std::string link;            // optional symlink to the device path
    std::string commandLog;      // optional file: one line per request received
    CFaultPlan faults;
};

// One request as received: its code and payload.
struct CReceived {
    uint16_t code = 0;
    std::vector<uint8_t> payload;
    std::string Text() const; // "4011 02 01"
};

class CSimServer {
public:
    CSimServer(CInstrumentModel model, CSimOptions options);
    ~CSimServer();
    CSimServer(const CSimServer&) = delete;
    CSimServer& operator=(const CSimServer&) = delete;

    // Opens a fresh pseudo-terminal and starts serving. False with `error` on failure.
    bool Start(std::string& error);
    void Stop();
    const std::string& DevicePath() const { return m_devicePath; }

    // The requests received so far, in order.
    std::vector<CReceived> Received() const;
    void ClearReceived();
    int FramesSent() const { return m_framesSent; }
    // Runs `fn` on the model while the server does not touch it.
    void WithModel(const std::function<void(CInstrumentModel&)>& fn);

private:
    void Serve();
    void Handle(const uint8_t* frame, size_t length);
    void Send(std::vector<uint8_t> frame);
    void WriteAll(const uint8_t* bytes, size_t count);

    CInstrumentModel m_model;
    CSimOptions m_options;
    int m_master = -1;
    int m_slave = -1;
    std::string m_devicePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex; // model and received list
    std::vector<CReceived> m_received;
    int m_requests = 0;
    std::atomic<int> m_framesSent{0};
    // Paced line: the time the line is free again (steady clock, microseconds).
    int64_t m_lineFreeAt = 0;
};

} // namespace vidi::sim
