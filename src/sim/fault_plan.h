// Faults the simulator injects, from the command line ("--fault KIND:N[:ARG]") or a
// profile. Reply numbers N count every reply frame sent (header, record and closing
// frames included) from 1; request numbers count valid requests addressed to us.
//
//   checksum:N        reply N carries a wrong checksum
//   nak:N[:CODE]      reply N carries acknowledge CODE (21, NAK, by default)
//   refuse:N[:CODE]   every reply from N on carries acknowledge CODE (21 by default)
//   silence:N[:K]     requests N .. N+K-1 get no reply (K = 1)
//   truncate:N[:K]    reply N loses its last K bytes (K = 3)
//   count:N           reply N has a count byte one too high
//   disconnect:N      after N reply frames the instrument leaves the link for good
//   delay:N[:MS]      reply N is sent MS milliseconds late (1600 by default)
//   class:N[:BYTE]    reply N carries class byte BYTE (102, 'f', by default)
#pragma once

#include <string>
#include <vector>

namespace vidi::sim {

enum class FaultKind { Checksum, Nak, Refuse, Silence, Truncate, Count, Disconnect, Delay, Class };

struct CFault {
    FaultKind kind;
    int at = 1;
    int arg = 0;
};

// Parses one spec; false on a malformed one.
bool ParseFault(const std::string& spec, CFault& out);

class CFaultPlan {
public:
    void Add(const CFault& f) { m_faults.push_back(f); }
    bool Empty() const { return m_faults.empty(); }

    // Whether request `n` (1-based) is left unanswered.
    bool Silent(int request) const;
    // Whether the instrument has left the link once `sent` frames went out.
    bool Disconnected(int sent) const;
    // Applies the reply faults of frame `n` to `frame`; returns a delay in ms.
    int ApplyToReply(int n, std::vector<uint8_t>& frame) const;

private:
    std::vector<CFault> m_faults;
};

} // namespace vidi::sim
