/*
 * Takes the counts from the table header, marks the table unloaded and bounds entry walks.
 */
#include "data/rf_data.h"

#include <algorithm>

namespace vidi {

void CRFData::DecodeRFHeader(const uint8_t* d)
{
    revision = d[0];
    totalCount = d[1];
    defaultCount = d[2];
    loaded = false;
}

int CRFData::EntryCount() const { return std::clamp(totalCount, 0, kMaxRFEntries); }

} // namespace vidi
