/*
 * Adding and clearing keep the running byte total in step with the copies.
 */
#include "data/buffer_list.h"

namespace vidi {

void CBList::AddCopy(uint8_t length, const uint8_t* bytes)
{
    m_items.emplace_back(bytes, length);
    m_total += length;
}

void CBList::Empty()
{
    m_items.clear();
    m_total = 0;
}

} // namespace vidi
