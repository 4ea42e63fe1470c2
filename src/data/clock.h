// The one source of "now" for the core. Decoders of minutes-ago dates and the transfer
// time stamps ask it; tests replace it with a fixed clock.
#pragma once

#include <ctime>
#include <functional>

namespace vidi {

using ClockFn = std::function<std::time_t()>;

// Current time in seconds since 1970.
std::time_t Now();

// Replaces the clock (nullptr restores the system clock). Not thread-safe: set it before
// workers start, as tests do.
void SetClock(ClockFn clock);

// Makes local-time conversions cheap: with TZ unset the C library looks at /etc/localtime
// again on every conversion; naming it once in TZ gives the same zone without that cost.
// Called at the start of each program, before any thread starts.
void CacheLocalTimeZone();

// RAII helper for tests: fixes the clock while it lives.
class CFixedClock {
public:
    explicit CFixedClock(std::time_t t);
    ~CFixedClock();
    CFixedClock(const CFixedClock&) = delete;
    CFixedClock& operator=(const CFixedClock&) = delete;
};

} // namespace vidi
