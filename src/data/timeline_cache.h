// Where a record keeps the periodic part of its timeline between uses (see
// PeriodicTimelineOf in timeline.h, the one that fills and reads it).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace vidi {

class CSentrova;
struct CTimeline;

// A copy of a record shares the timeline built for the same content: a timeline is never
// changed once built.
class CPeriodicTimelineCache {
public:
    CPeriodicTimelineCache() = default;
    CPeriodicTimelineCache(const CPeriodicTimelineCache& other)
    {
        const std::lock_guard lock(other.m_mutex);
        m_timeline = other.m_timeline;
        m_logStamp = other.m_logStamp;
    }
    CPeriodicTimelineCache& operator=(const CPeriodicTimelineCache& other)
    {
        if (this == &other) return *this;
        const std::scoped_lock lock(m_mutex, other.m_mutex);
        m_timeline = other.m_timeline;
        m_logStamp = other.m_logStamp;
        return *this;
    }

private:
    friend std::shared_ptr<const CTimeline> PeriodicTimelineOf(const CSentrova& record);

    mutable std::mutex m_mutex;
    std::shared_ptr<const CTimeline> m_timeline;
    uint64_t m_logStamp = 0; // the periodic log's stamp when it was built
};

} // namespace vidi
