// The serial numbers of the instruments open in documents (duplicates allowed: two
// documents of one instrument). Auto-detection on every port asks it before it reports an
// instrument; the program adds and removes entries as documents open and close. Guarded by
// its own lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vidi {

class CKnownInstruments {
public:
    void Add(uint32_t serial);
    // Removes one entry equal to `serial`.
    void Remove(uint32_t serial);
    bool Contains(uint32_t serial) const;

private:
    mutable std::mutex m_lock;
    std::vector<uint32_t> m_serials;
};

} // namespace vidi
