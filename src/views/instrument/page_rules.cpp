#include "views/instrument/page_rules.h"

namespace vidi::views {

int SensorSlotCount(const CSentrova& record)
{
    switch (record.instrumentClass) {
    case '3':
    case '4': return 1;
    case 'D': return record.general.family == kDuvane ? 5 : 4;
    default: return 5;
    }
}

bool HasFifthSensor(const CSentrova& record)
{
    return record.instrumentClass == 'U' || (record.instrumentClass == 'D' && record.general.family == kDuvane);
}

bool IsCompactHeaderClass(char c) { return c == '3' || c == '4' || c == 'D'; }

std::string TransferDate(const CSentrova& record) { return record.lastTransferTime.Format("%m-%d-%Y"); }
std::string TransferTime(const CSentrova& record) { return record.lastTransferTime.Format("%I:%M %p"); }

} // namespace vidi::views
