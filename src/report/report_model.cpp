/*
 * Supplies the facts a report states about its own making: program name, time, author and the line
 * that joins program and time. Time and author each fall back to a second source when the first
 * gives nothing usable.
 */
#include "report/report_model.h"

#include "data/clock.h"
#include "data/format.h"
#include "data/ole_date_time.h"

#include <cerrno>
#include <cstdlib>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#ifndef VIDI_PROGRAM_VERSION
#define VIDI_PROGRAM_VERSION "4.50"
#endif

namespace vidi::report {

std::string ProgramName() { return std::string("Sentrova Vidi ") + VIDI_PROGRAM_VERSION; }

std::time_t ReportTime()
{
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(epoch, &end, 10);
        // The whole string must be a non-negative number in range; "12x" or "-5" falls through to
        // the clock.
        if (errno == 0 && end && !*end && v >= 0) return static_cast<std::time_t>(v);
    }
    return Now();
}

std::string ReportAuthor()
{
#ifndef _WIN32
    struct passwd entry {};
    struct passwd* found = nullptr;
    // The strings in the entry point into this buffer, so they are copied into std::string before
    // returning.
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
        std::string name = found->pw_gecos ? found->pw_gecos : "";
        name = name.substr(0, name.find(',')); // the full name is the first field
        if (!name.empty()) return name;
        if (found->pw_name && *found->pw_name) return found->pw_name;
    }
#endif
    // The result is empty when none of these is set either.
    for (const char* var : {"USER", "USERNAME", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

std::string CReport::GeneratedLine() const
{
    return Format("Generated %s by %s", FormatTime(generated, "%Y-%m-%d %H:%M").c_str(), program.c_str());
}

} // namespace vidi::report
