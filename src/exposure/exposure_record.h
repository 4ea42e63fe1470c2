// Exposure and incidents of an instrument record: the record's periodic log as the
// exposure log (readings in the sensors' units, segments, the TWA and STEL set points),
// and the incident window around a session event.
#pragma once

#include "data/sentrova.h"
#include "exposure/exposure.h"
#include "exposure/incident.h"

#include <optional>

namespace vidi::exposure {

CExposureLog ExposureLogOf(const CSentrova& record);

// Exposure per shift and sensor of the record's periodic log.
CExposureResult ComputeExposure(const CSentrova& record, const CExposureOptions& options);

// The session events of the record, worded, numbered from 1 through all sessions in order.
std::vector<CIncidentMarker> SessionMarkers(const CSentrova& record);

// The incident around session event `number` (1-based), `minutes` either side; nothing
// when there is no such event.
std::optional<CIncident> EventIncident(const CSentrova& record, const CExposureLog& log, int number, int minutes);
// The incident around a moment, `minutes` either side, titled `title`.
CIncident MomentIncident(const CSentrova& record, const CExposureLog& log, std::time_t centre, int minutes, std::string title);

} // namespace vidi::exposure
