/*
 * Keeps the serials in an unsorted list, searched linearly under the lock.
 */
#include "vidi/known_instruments.h"

#include <algorithm>

namespace vidi {

void CKnownInstruments::Add(uint32_t serial)
{
    std::lock_guard lock(m_lock);
    m_serials.push_back(serial);
}

void CKnownInstruments::Remove(uint32_t serial)
{
    std::lock_guard lock(m_lock);
    // Erases a single match, so a second document of the same instrument keeps it known; an absent
    // serial changes nothing.
    auto it = std::find(m_serials.begin(), m_serials.end(), serial);
    if (it != m_serials.end()) m_serials.erase(it);
}

bool CKnownInstruments::Contains(uint32_t serial) const
{
    std::lock_guard lock(m_lock);
    return std::find(m_serials.begin(), m_serials.end(), serial) != m_serials.end();
}

} // namespace vidi
