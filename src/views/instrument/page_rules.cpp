/*
 * Answers the pages' layout questions from the class table and formats the last transfer time.
 */
#include "views/instrument/page_rules.h"

#include "data/class_table.h"

namespace vidi::views {

int SensorSlotCount(const CSentrova& record) { return ClassRow(record).sensorSlots; }

bool HasFifthSensor(const CSentrova& record) { return ClassRow(record).fifthSensor; }

// Only the class letter is given here, so the row is looked up with kAnyFamily.
bool IsCompactHeaderClass(char c) { return ClassRow(c, kAnyFamily).layout == PageLayout::Compact; }

std::string TransferDate(const CSentrova& record) { return record.lastTransferTime.Format("%m-%d-%Y"); }
std::string TransferTime(const CSentrova& record) { return record.lastTransferTime.Format("%I:%M %p"); }

} // namespace vidi::views
