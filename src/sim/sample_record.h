// A complete sample instrument record (class 'U', four sensors) with generated datalogs,
// built from the replies an instrument would give. Used for the shipped sample document
// and the benchmarks.
#pragma once

#include "data/sentrova.h"
#include "sim/log_generator.h"

namespace vidi::sim {

void FillSampleRecord(CSentrova& record, int periodicFrames, int sessionFrames, const CLogPlan& plan = {});

// Gives the record another serial number, in its identify reply and its general data.
void SetSampleSerial(CSentrova& record, uint32_t serial);

} // namespace vidi::sim
