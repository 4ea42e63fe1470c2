// printf-style formatting into std::string. The instrument's texts are fixed printf
// formats ("%0#.2f", "%08d", ...) and keeping them verbatim keeps every page exact.
#pragma once

#include <cstdio>
#include <string>

namespace vidi {

template <typename... Args>
std::string Format(const char* fmt, Args... args)
{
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
