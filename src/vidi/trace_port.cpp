/*
 * Passes port calls on to a wrapped port and writes them as timed text lines to a sink that
 * several ports can share. Apart from Close, the wrapped call runs first, so the line can carry
 * its outcome, and the caller gets the inner result unchanged. A purge leaves no line.
 */
#include "vidi/trace_port.h"

#include <cstring>
#include <string>

namespace vidi {

void CTraceSink::Line(const char* what, const uint8_t* bytes, size_t count, const char* suffix)
{
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    std::string hex;
    hex.reserve(count * 3);
    char b[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(b, sizeof b, " %02X", bytes[i]);
        hex += b;
    }
    // The hex text is built before the lock is taken, so other ports wait only while one whole
    // line is printed.
    std::lock_guard lock(m_mutex);
    std::fprintf(m_out, "+%10.3f %s%s%s%s\n", s, what, hex.c_str(), *suffix ? " " : "", suffix);
    std::fflush(m_out);
}

bool CTracePort::Open(const std::string& device)
{
    const bool ok = m_inner->Open(device);
    const std::string text = "open " + device + (ok ? " ok" : " failed, error " + std::to_string(LastError()));
    m_sink->Line(text.c_str(), nullptr, 0, "");
    return ok;
}

bool CTracePort::Configure()
{
    const bool ok = m_inner->Configure();
    if (!ok) m_sink->Line(("configure failed, error " + std::to_string(LastError())).c_str(), nullptr, 0, "");
    return ok;
}

void CTracePort::Close()
{
    // Asked before the inner port closes; a port that is not open leaves no line.
    if (m_inner->IsOpen()) m_sink->Line("close", nullptr, 0, "");
    m_inner->Close();
}

void CTracePort::PurgeInput()
{
    m_inner->PurgeInput();
}

CIoResult CTracePort::Write(const uint8_t* bytes, size_t count)
{
    const CIoResult r = m_inner->Write(bytes, count);
    std::string suffix = "(" + std::to_string(r.count) + "/" + std::to_string(count) + ")";
    if (!r.ok) suffix += " error " + std::to_string(r.error);
    // Dumps the r.count bytes accepted, not the number asked for: 4 of 6 bytes end in "(4/6)".
    m_sink->Line("W", bytes, r.count, suffix.c_str());
    return r;
}

CIoResult CTracePort::Read(uint8_t* bytes, size_t count, int timeoutMs)
{
    const CIoResult r = m_inner->Read(bytes, count, timeoutMs);
    std::string suffix = "(" + std::to_string(r.count) + "/" + std::to_string(count) + ")";
    if (!r.ok) suffix += " error " + std::to_string(r.error);
    else if (r.count < count) suffix += " time-out";
    m_sink->Line("R", bytes, r.count, suffix.c_str());
    return r;
}

} // namespace vidi
