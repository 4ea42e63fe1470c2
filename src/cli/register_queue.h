// Downloads recorded in the fleet register one after another by one writer thread, so that
// ports finishing at once never write the register side by side from one program (other
// programs are waited for by the register's own busy timeout and transactions).
#pragma once

#include "cli/fleet_cli.h"
#include "data/sentrova.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vidi::cli {

class CRegisterQueue {
public:
    explicit CRegisterQueue(CRegisterChoice choice);
    // Records everything queued, then ends the writer.
    ~CRegisterQueue();
    CRegisterQueue(const CRegisterQueue&) = delete;
    CRegisterQueue& operator=(const CRegisterQueue&) = delete;

    // Queues a copy of `record`, saved at `path`; any thread.
    void Add(const CSentrova& record, const std::string& path);
    // Waits until everything queued so far is recorded.
    void Drain();

private:
    struct CItem {
        CSentrova record;
        std::string path;
    };
    void Run();

    const CRegisterChoice m_choice;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<CItem> m_items; // guarded by m_mutex
    bool m_writing = false;    // guarded by m_mutex
    bool m_end = false;        // guarded by m_mutex
    std::thread m_thread;
};

} // namespace vidi::cli
