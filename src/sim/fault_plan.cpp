/*
 * Turns fault specs into CFault entries and applies them to the simulator's traffic. Silent goes
 * by request number, while Disconnected and ApplyToReply go by reply frames. The plan keeps no
 * counters, so the caller supplies the numbers.
 */
#include "sim/fault_plan.h"

#include "vidi/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vidi::sim {
namespace {

struct CKindName {
    const char* name;
    FaultKind kind;
    int defaultArg;
};

constexpr CKindName kKinds[] = {
    {"checksum", FaultKind::Checksum, 0},   {"nak", FaultKind::Nak, 21},          {"refuse", FaultKind::Refuse, 21},          {"silence", FaultKind::Silence, 1},
    {"truncate", FaultKind::Truncate, 3},   {"count", FaultKind::Count, 0},       {"disconnect", FaultKind::Disconnect, 0},
    {"delay", FaultKind::Delay, 1600},      {"class", FaultKind::Class, 'f'},
};

} // namespace

bool ParseFault(const std::string& spec, CFault& out)
{
    const size_t colon = spec.find(':');
    if (colon == std::string::npos) return false;
    const std::string name = spec.substr(0, colon);
    for (const CKindName& k : kKinds) {
        if (name != k.name) continue;
        int at = 0, arg = k.defaultArg;
        char extra = 0;
        // "silence:4:2" converts two numbers, at 4 and arg 2; "silence:4" converts one and keeps
        // the default arg. A third conversion means text follows ARG, which is refused.
        const int n = std::sscanf(spec.c_str() + colon + 1, "%d:%d%c", &at, &arg, &extra);
        // Only disconnect accepts 0, which means gone before the first reply.
        if (n < 1 || n > 2 || at < (k.kind == FaultKind::Disconnect ? 0 : 1) || arg < 0) return false;
        if (k.kind == FaultKind::Class && arg > 255) return false;
        out = {k.kind, at, arg};
        return true;
    }
    return false;
}

bool CFaultPlan::Silent(int request) const
{
    // The range is half open: at 4 with arg 2 silences requests 4 and 5, and arg 0 silences none.
    for (const CFault& f : m_faults)
        if (f.kind == FaultKind::Silence && request >= f.at && request < f.at + f.arg) return true;
    return false;
}

bool CFaultPlan::Disconnected(int sent) const
{
    for (const CFault& f : m_faults)
        if (f.kind == FaultKind::Disconnect && sent >= f.at) return true;
    return false;
}

int CFaultPlan::ApplyToReply(int n, std::vector<uint8_t>& frame) const
{
    int delay = 0;
    for (const CFault& f : m_faults) {
        // Tested for each fault because an earlier truncate may have shortened the frame: 8 bytes
        // less 3 leaves 5, and later faults then skip it. The indexing below relies on this.
        if (frame.size() < 7) continue;
        if (f.kind == FaultKind::Refuse && n >= f.at) {
            frame[frame.size() - 2] = static_cast<uint8_t>(f.arg);
            frame.back() = ComputeChecksum(frame.data(), frame.size() - 1);
            continue;
        }
        // Faults act in the order added, so a nak after a checksum fault on the same reply seals
        // the frame correctly again.
        if (f.at != n) continue;
        switch (f.kind) {
        case FaultKind::Checksum: frame.back() = static_cast<uint8_t>(frame.back() + 1); break;
        case FaultKind::Nak:
            frame[frame.size() - 2] = static_cast<uint8_t>(f.arg);
            frame.back() = ComputeChecksum(frame.data(), frame.size() - 1);
            break;
        case FaultKind::Truncate: frame.resize(frame.size() - std::min<size_t>(static_cast<size_t>(f.arg), frame.size())); break;
        case FaultKind::Count:
            // A count one too high, sealed with a correct checksum.
            frame[1] = static_cast<uint8_t>(frame[1] + 1);
            frame.back() = ComputeChecksum(frame.data(), frame.size() - 1);
            break;
        case FaultKind::Delay: delay = f.arg; break;
        case FaultKind::Class:
            frame[0] = static_cast<uint8_t>(f.arg);
            frame.back() = ComputeChecksum(frame.data(), frame.size() - 1);
            break;
        default: break;
        }
    }
    return delay;
}

} // namespace vidi::sim
