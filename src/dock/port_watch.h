// One port of a docking rack, watched without anyone at the desk: its own thread drives
// the port's link session, polls, reads every instrument that is put on the port (general
// information and the logs asked for), saves it into a folder by the rules of
// download_target.h and tells an observer what happens. Ports share nothing, so a port that
// fails never disturbs another. An instrument read stays set aside while it stays on the
// port; taken off and put back, it is read again.
#pragma once

#include "dock/download_target.h"
#include "vidi/serial_port.h"

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vidi::dock {

enum class PortState {
    Idle,    // not started yet
    Polling, // waiting for an instrument
    Reading, // downloading
    Done,    // the last download was complete and saved (polling goes on unless `once`)
    Failed,  // the port did not open, or the last download failed or was partial
    Stopped, // stopped by the user before finishing
};

// "idle", "polling", "reading", "done", "failed", "stopped".
const char* PortStateName(PortState state);

struct CPortStatus {
    std::string device;
    PortState state = PortState::Idle;
    std::string instrument;  // the serial number of the instrument on the port ("01234567"), or ""
    std::string step;        // the transfer running while reading ("Reading General Information", ...)
    int percent = -1;        // of that transfer; -1 when none runs
    std::string reason;      // why the port failed
    std::string lastPath;    // the document saved last ("" none yet)
    std::time_t lastTime = 0; // when it was saved
    int downloads = 0;       // complete downloads saved
    bool opened = false;     // the port opened and polling started
    bool finished = false;   // the port's thread has ended
};

struct CWatchOptions {
    std::string dir;            // where downloads are saved
    bool session = false;       // read the session log too
    bool periodic = false;      // read the periodic log too
    bool once = false;          // end after the first instrument (delivered or failed)
    std::string recoveryFolder; // where a download goes when `dir` cannot take it
    int settleMs = kPortSettleMs;
    int stallLimitMs = 60000;   // a transfer without progress for this long gives up
};

// Told what a port does; called on the port's threads, so implementations guard
// themselves. Each call comes after the port's status was updated.
class IPortWatchObserver {
public:
    virtual ~IPortWatchObserver() = default;
    virtual void StatusChanged(const CPortStatus& status) { (void)status; }
    // A message of the link for the user (a port that does not open, a transfer's lines).
    virtual void Message(const std::string& device, const std::string& text) { (void)device, (void)text; }
    // A download was saved (or, when !saved.ok, could not be).
    virtual void Saved(const std::string& device, const CSentrova& record, const CSavedDownload& saved)
    {
        (void)device, (void)record, (void)saved;
    }
};

class CPortWatch {
public:
    CPortWatch(std::string device, CWatchOptions options, PortFactory factory, IPortWatchObserver& observer);
    // Stops and waits for the port's thread.
    ~CPortWatch();
    CPortWatch(const CPortWatch&) = delete;
    CPortWatch& operator=(const CPortWatch&) = delete;

    void Start();
    // Asks the port to stop: a download under way is cancelled and nothing of it is saved.
    void RequestStop();
    // Waits for the port's thread to end.
    void Join();
    // Waits up to `ms` for the thread to end; true when it has.
    bool WaitFinished(int ms);
    CPortStatus Status() const;
    const std::string& Device() const { return m_device; }

private:
    class CPrompt;
    class CHost;
    class CLinkEvents;
    void Run();
    void Change(const std::function<void(CPortStatus&)>& edit);
    void Report(const std::string& text);

    const std::string m_device;
    const CWatchOptions m_options;
    PortFactory m_factory;
    IPortWatchObserver& m_observer;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    CPortStatus m_status;     // guarded by m_mutex
    std::optional<uint32_t> m_found; // an instrument the poller reported; guarded by m_mutex
    std::string m_lastError;  // the last error the link showed; guarded by m_mutex
};

} // namespace vidi::dock
