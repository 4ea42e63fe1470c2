#include "cli/register_queue.h"

#include "fleet/fleet_register.h"

namespace vidi::cli {

CRegisterQueue::CRegisterQueue(CRegisterChoice choice) : m_choice(std::move(choice))
{
    if (!m_choice.enabled) return;
    // Qt's application object belongs to the thread that made it and is destroyed at exit
    // on the main thread: it is made here, never on the writer.
    fleet::EnsureQtCore();
    m_thread = std::thread([this] { Run(); });
}

CRegisterQueue::~CRegisterQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_end = true;
        m_cv.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
}

void CRegisterQueue::Add(const CSentrova& record, const std::string& path)
{
    if (!m_choice.enabled) return;
    std::lock_guard lock(m_mutex);
    m_items.push_back({record, path});
    m_cv.notify_all();
}

void CRegisterQueue::Drain()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_items.empty() && !m_writing; });
}

void CRegisterQueue::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] { return m_end || !m_items.empty(); });
        if (m_items.empty()) return; // ending, nothing left
        CItem item = std::move(m_items.front());
        m_items.pop_front();
        m_writing = true;
        lock.unlock();
        RecordInRegister(m_choice, item.record, item.path);
        lock.lock();
        m_writing = false;
        m_cv.notify_all();
    }
}

} // namespace vidi::cli
