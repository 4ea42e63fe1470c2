/*
 * Holds one replaceable clock function and falls back on the system time while that function is
 * empty.
 */
#include "data/clock.h"

#include <cstdlib>
#include <ctime>

namespace vidi {
namespace {
ClockFn& ClockSlot()
{
    static ClockFn clock;
    return clock;
}
} // namespace

std::time_t Now()
{
    const ClockFn& clock = ClockSlot();
    return clock ? clock() : std::time(nullptr);
}

void SetClock(ClockFn clock) { ClockSlot() = std::move(clock); }

void CacheLocalTimeZone()
{
    // A TZ that is already set stays as it is; only a missing one is filled in.
    if (!std::getenv("TZ")) {
        setenv("TZ", ":/etc/localtime", 0);
        tzset();
    }
}

CFixedClock::CFixedClock(std::time_t t) { SetClock([t] { return t; }); }
CFixedClock::~CFixedClock() { SetClock(nullptr); }

} // namespace vidi
