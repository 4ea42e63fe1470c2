/*
 * Runs one port on a thread of its own: it polls until an instrument is reported, downloads and
 * saves it, publishes the result and polls again. The link calls back through three small
 * adapters, for prompts, transfer progress and found instruments, which pass what they hear to the
 * port's status or its observer. The found serial number, the last error and the status are shared
 * under m_mutex, and m_wake signals changes to them. Observer calls are made with the mutex
 * released.
 */
#include "dock/port_watch.h"

#include "data/format.h"
#include "vidi/link_session.h"
#include "vidi/new_connection.h"

#include <algorithm>
#include <chrono>

namespace vidi::dock {

const char* PortStateName(PortState state)
{
    switch (state) {
    case PortState::Idle: return "idle";
    case PortState::Polling: return "polling";
    case PortState::Reading: return "reading";
    case PortState::Done: return "done";
    case PortState::Failed: return "failed";
    case PortState::Stopped: return "stopped";
    }
    // Reached only with a value outside the enumeration.
    return "";
}

// The link's messages go to the observer; the question about partial data is answered
// "keep" (the rules of the target folder decide where it goes), except when stopping.
class CPortWatch::CPrompt : public IUserPrompt {
public:
    explicit CPrompt(CPortWatch& watch) : m_watch(watch) {}
    void ShowError(const std::string& text) override { Note(text, true); }
    void ShowWarning(const std::string& text) override { Note(text, true); }
    void ShowMessage(const std::string& text) override { Note(text, false); }
    bool AskOkCancel(const std::string& text) override
    {
        // Once a stop is requested the answer turns to no, so a cancelled transfer does not leave
        // a partial document behind.
        const bool keep = !m_watch.m_stop;
        Note(OneLine(text) + (keep ? ": keeping the partial data" : ": no, stopping"), false);
        return keep;
    }
    void ShowBuffer(const std::vector<uint8_t>& bytes) override
    {
        std::string text = "reply of an unknown instrument class:";
        for (uint8_t b : bytes) text += Format(" %02X", b);
        Note(text, false);
    }
    void SavePort(int) override {}

private:
    static std::string OneLine(std::string text)
    {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
    void Note(const std::string& text, bool error)
    {
        const std::string line = OneLine(text);
        if (error) {
            // Run falls back on this text when a download ends without a reason of its own. The
            // lock is released before Report, so the observer is not called with the mutex held.
            std::lock_guard lock(m_watch.m_mutex);
            m_watch.m_lastError = line;
        }
        m_watch.Report(line);
    }
    CPortWatch& m_watch;
};

// Waits for each transfer, cancelling it when the port is asked to stop, and shows its
// progress in the port's status.
class CPortWatch::CHost : public CWaitingHost {
public:
    explicit CHost(CPortWatch& watch) : CWaitingHost(&watch.m_stop), m_watch(watch) {}
    void RunModal(CThreadDlg& dlg) override
    {
        // A dialog without text still gets a step name, so the status is not blank while it runs.
        const std::string step = *dlg.Text() ? dlg.Text() : "Reading General Information";
        m_watch.Change([&](CPortStatus& s) {
            s.step = step;
            s.percent = 0;
        });
        CWaitingHost::RunModal(dlg);
    }
    void ProgressPosition(int position, int range) override
    {
        // Guards the division below against a zero range. Position 45 of 60 gives 75 percent.
        if (range <= 0) return;
        const int percent = std::clamp(position * 100 / range, 0, 100);
        // exchange stores the new value and returns the old one, so a repeated percentage causes
        // no status change. The initial -1 makes a first 0 count as new.
        if (percent == m_shown.exchange(percent)) return;
        m_watch.Change([&](CPortStatus& s) { s.percent = percent; });
    }
    void LogLine(const std::string& text) override { m_watch.Report(text); }

private:
    CPortWatch& m_watch;
    std::atomic<int> m_shown{-1};
};

// The poller's reports, handed from its thread to the port's.
class CPortWatch::CLinkEvents : public ILinkObserver {
public:
    explicit CLinkEvents(CPortWatch& watch) : m_watch(watch) {}
    void InstrumentFound(uint32_t serial) override
    {
        // Only stores the number and wakes Run, which does the download on its own thread. A
        // second report before Run picks up the first replaces it.
        std::lock_guard lock(m_watch.m_mutex);
        m_watch.m_found = serial;
        m_watch.m_wake.notify_all();
    }

private:
    CPortWatch& m_watch;
};

CPortWatch::CPortWatch(std::string device, CWatchOptions options, PortFactory factory, IPortWatchObserver& observer)
    : m_device(std::move(device)), m_options(std::move(options)), m_factory(std::move(factory)), m_observer(observer)
{
    m_status.device = m_device;
}

CPortWatch::~CPortWatch()
{
    // The stop must come before the join, or the join would last as long as the port keeps
    // polling.
    RequestStop();
    Join();
}

void CPortWatch::Start()
{
    // The thread stays joinable after Run returns, so a second Start does nothing until Join has
    // been called.
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

void CPortWatch::RequestStop()
{
    // Setting the flag under the mutex keeps the notification from falling between Run's test of
    // m_stop and its going to sleep, which would leave it waiting.
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_wake.notify_all();
}

void CPortWatch::Join()
{
    if (m_thread.joinable()) m_thread.join();
}

bool CPortWatch::WaitFinished(int ms)
{
    std::unique_lock lock(m_mutex);
    // Each status change wakes this wait, and the predicate sends it back to sleep until the port
    // has finished. If Start was not called, it runs into the time limit and returns false.
    return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_status.finished; });
}

CPortStatus CPortWatch::Status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void CPortWatch::Change(const std::function<void(CPortStatus&)>& edit)
{
    // The observer gets a copy after the mutex is released, so it may call Status() without a
    // deadlock. The edit itself runs under the mutex and must not lock it again.
    CPortStatus copy;
    {
        std::lock_guard lock(m_mutex);
        edit(m_status);
        copy = m_status;
        m_wake.notify_all();
    }
    m_observer.StatusChanged(copy);
}

void CPortWatch::Report(const std::string& text) { m_observer.Message(m_device, text); }

void CPortWatch::Run()
{
    CLinkSettings settings;
    settings.port = 1;
    settings.tryAllPorts = false;
    // The port's device is the only path given, in slot 1, and tryAllPorts is off, so the session
    // keeps to this port.
    settings.devicePaths[1] = m_device;
    settings.autoDetect = true;
    settings.newSession = m_options.session;
    settings.newPeriodic = m_options.periodic;
    settings.stallLimitMs = m_options.stallLimitMs;
    // Declared before the session that is handed both adapters, so they are destroyed after it.
    CPrompt prompt(*this);
    CLinkEvents events(*this);
    const auto fail = [&](const std::string& reason) {
        Change([&](CPortStatus& s) {
            s.state = PortState::Failed;
            s.reason = reason;
            s.step.clear();
            s.percent = -1;
        });
    };
    {
        CLinkSession session(settings, prompt, m_factory);
        session.Port().settleMs = m_options.settleMs;
        session.SetObserver(&events);
        session.SetAutoDetect(true);
        if (!session.Polling()) {
            std::lock_guard lock(m_mutex);
            // An error the link has already shown says more than this general text, so it is kept.
            if (m_lastError.empty()) m_lastError = "the port did not open";
        }
        if (session.Polling()) Change([](CPortStatus& s) {
            s.state = PortState::Polling;
            s.opened = true;
        });
        else fail(m_lastError);

        while (session.Polling() && !m_stop) {
            uint32_t serial = 0;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_found.has_value(); });
                if (m_stop) break;
                // The report is taken and cleared under one lock, so it is handled once. Clearing
                // the last error keeps a failure of the previous instrument from being given as
                // the reason for this one.
                serial = *m_found;
                m_found.reset();
                m_lastError.clear();
            }
            Change([&](CPortStatus& s) {
                s.state = PortState::Reading;
                s.instrument = Format("%08u", serial);
                s.step.clear();
                s.percent = 0;
                s.reason.clear();
            });
            CHost host(*this);
            CSavedDownload saved;
            const CDownloadOutcome out =
                RunNewConnectionDownload(session, host, [&](std::unique_ptr<CSentrova>& record, const std::string& title) {
                    if (m_stop) return false; // stopping: nothing of the download is kept
                    const uint32_t got = record->general.serialNumber;
                    // Either sign is enough: an incomplete flag in the record, or a title other
                    // than the plain one for this serial number.
                    const bool partial = record->incompleteFlags != 0 || title != DocumentTitle(got, false);
                    saved = SaveDownload(m_options.dir, *record, partial, m_options.recoveryFolder);
                    Change([&](CPortStatus& s) { s.instrument = record->general.serialText; });
                    m_observer.Saved(m_device, *record, saved);
                    return saved.ok;
                });
            if (out.documentCreated) {
                // Not read again while it stays on the port; put back later, it is.
                session.KnownInstruments().Remove(out.serial);
                session.AutoDetect().SetAside(out.serial);
            }
            if (m_stop) break;
            // The reason is chosen in steps: a saved partial download or a failed write replaces
            // the outcome's own text, and if nothing is set the last link error or "no document"
            // fills in.
            std::string reason = out.reason;
            if (out.documentCreated && saved.partial) {
                reason = "the download is partial";
                if (!out.unreadLogs.empty()) reason += " (" + UnreadLogsText(out.unreadLogs) + ")";
            } else if (!out.documentCreated && !saved.ok && !saved.error.empty()) {
                reason = "cannot write " + saved.path + ": " + saved.error;
            }
            {
                std::lock_guard lock(m_mutex);
                if (reason.empty()) reason = m_lastError.empty() ? "no document" : m_lastError;
            }
            // Saved and delivered differ: a partial download that was written sets lastPath and
            // lastTime, yet the port shows Failed and downloads does not go up.
            const bool delivered = out.documentCreated && !saved.partial;
            Change([&](CPortStatus& s) {
                s.step.clear();
                s.percent = -1;
                if (saved.ok) {
                    s.lastPath = saved.path;
                    s.lastTime = std::time(nullptr);
                }
                if (delivered) {
                    s.state = PortState::Done;
                    ++s.downloads;
                } else {
                    s.state = PortState::Failed;
                    s.reason = reason;
                }
            });
            if (m_options.once) break;
            if (!session.Polling()) {
                std::lock_guard lock(m_mutex);
                if (!out.portFailed && m_lastError.empty()) m_lastError = "polling could not resume";
            }
            // Without polling no further instrument can be noticed, so the port turns to Failed
            // even after a good download, and the loop condition ends the loop.
            if (!session.Polling()) fail(out.portFailed ? out.reason : m_lastError);
        }
        session.SetAutoDetect(false);
        session.SetObserver(nullptr);
    }
    // Runs after the session is destroyed, so the port is no longer in use by it when finished is
    // reported.
    Change([&](CPortStatus& s) {
        // Done and Failed are results and survive a stop. A port stopped while Reading, for
        // example, had none yet and becomes Stopped.
        if (m_stop && (s.state == PortState::Polling || s.state == PortState::Reading || s.state == PortState::Idle)) {
            s.state = PortState::Stopped;
            s.step.clear();
            s.percent = -1;
        }
        s.finished = true;
    });
}

} // namespace vidi::dock
