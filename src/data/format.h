// printf-style formatting into std::string. The instrument's texts are fixed printf
// formats ("%0#.2f", "%08d", ...) and keeping them verbatim keeps every page exact.
#pragma once

#include <cstdio>
#include <string>

namespace vidi {

// The instrument's texts never follow the user's locale: a value is "20.90" and a time
// "09:15 AM" whatever the desktop's language (the desktop toolkit switches the C library to
// the user's locale). While it lives, this thread formats with the "C" locale.
class CCLocaleScope {
public:
    CCLocaleScope();
    ~CCLocaleScope();
    CCLocaleScope(const CCLocaleScope&) = delete;
    CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
    void* m_previous;
};

template <typename... Args>
std::string Format(const char* fmt, Args... args)
{
    const CCLocaleScope cLocale;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
    char small[128];
    int n = std::snprintf(small, sizeof small, fmt, args...);
    if (n < 0) return {};
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt, args...);
    out.resize(static_cast<size_t>(n));
    return out;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

} // namespace vidi
