/*
 * Converts an instrument record's periodic log and sessions into a CTimeline of typed values. The
 * sensor slots are always copied first, since session events are decoded with them and periodic
 * counts are later scaled by their factors. BuildTimeline makes a new timeline on each call, while
 * PeriodicTimelineOf shares one cached with the record and rebuilds it when the log's stamp or the
 * sensors differ.
 */
#include "data/timeline.h"

#include "data/format.h"
#include "data/sentrova.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vidi {
namespace {

bool IsOxygen(const std::string& gas)
{
    return gas.size() == 2 && std::toupper(static_cast<unsigned char>(gas[0])) == 'O' && gas[1] == '2';
}

void AddPeriodic(CTimeline& t, const std::vector<CPeriodicItem>& items, const std::vector<CPeriodicHeader>& headers)
{
    t.headers.reserve(headers.size());
    for (const CPeriodicHeader& h : headers) t.headers.push_back({h.time, h.interval, h.position, h.dateDecoded});

    // Gas items are counted first so that both vectors can be reserved in one go; the items that
    // are not gas give the upper bound for the atmospheric readings.
    size_t gasCount = 0;
    for (const CPeriodicItem& item : items) gasCount += item.kind == CPeriodicItem::kGas;
    t.readings.reserve(gasCount);
    t.atmospherics.reserve(items.size() - gasCount);
    size_t header = 0;
    // Readings before the first header, or in a timeline built without headers, keep an interval
    // of 0.
    std::time_t interval = 0;
    // A header takes effect at the reading whose index equals its position: with headers at 0 and
    // 3, readings 0 to 2 get the first interval and later ones the second. Where several headers
    // share a position the last one wins. This needs the headers in ascending order of position.
    for (size_t position = 0; position < items.size(); ++position) {
        while (header < headers.size() && headers[header].position <= position) interval = headers[header++].interval;
        const CPeriodicItem& item = items[position];
        if (item.kind == CPeriodicItem::kGas) {
            CGasReading& r = t.readings.emplace_back();
            r.time = item.time;
            r.interval = interval;
            // Both kinds of reading are numbered from the same index, which lets VisitPeriodic
            // merge the two vectors back into logged order.
            r.position = position;
            for (size_t k = 0; k < 5; ++k) {
                r.sensors[k].peak = {item.gas.peak[k], item.gas.peakPresent[k]};
                r.sensors[k].average = {item.gas.average[k], item.gas.averagePresent[k]};
            }
        } else if (item.kind == CPeriodicItem::kAtmospheric) {
            t.atmospherics.push_back({item.time, position, item.atmospheric.pressure, item.atmospheric.temperature});
        }
    }
}

void AddSessions(CTimeline& t, const CSentrova& record)
{
    const float firmware = record.general.firmware;
    int number = 0;
    t.sessions.reserve(record.Sessions().size());
    for (const CSessionItem& s : record.Sessions()) {
        CTimelineSession& session = t.sessions.emplace_back();
        session.start = s.startTime;
        session.end = s.endTime;
        session.shownInReport = s.shownInReport;
        session.events.reserve(s.events.size());
        for (const CSessionEvent& e : s.events) {
            CTimelineEvent& event = session.events.emplace_back();
            event.time = e.time;
            // The count runs on across sessions: with 3 events in the first and 2 in the second,
            // the second session's events are numbers 4 and 5.
            event.number = ++number;
            event.code = e.kind;
            event.value = DecodeSessionEvent(e, t.sensors, firmware);
            event.bytes = e.data;
            // Clamped to 0 to 15, so a reader can use length as a bound on bytes.
            event.length = std::max(0, std::min(e.dataLength, static_cast<int>(e.data.size())));
        }
    }
    t.eventCount = static_cast<size_t>(number);
}

} // namespace

CTimelineSensors TimelineSensorsOf(const CSentrova& record)
{
    CTimelineSensors sensors;
    for (size_t k = 0; k < 5; ++k) {
        const CSensorData& s = record.sensors[k];
        CTimelineSensor& t = sensors[k];
        t.installed = s.hasData;
        t.gas = s.gasName;
        t.units = s.units;
        t.label = record.SensorLabel(static_cast<int>(k));
        t.resolution = s.resolution;
        t.factor = ResolutionFactor(s.resolution);
        t.oxygen = IsOxygen(s.gasName);
    }
    return sensors;
}

std::string SensorLabelOf(const CTimelineSensors& sensors, int number)
{
    if (number >= 1 && number <= 5 && sensors[static_cast<size_t>(number - 1)].installed)
        return sensors[static_cast<size_t>(number - 1)].gas;
    return Format("Site: %d", number);
}

CTimeline BuildTimeline(const CSentrova& record, unsigned parts)
{
    CTimeline t;
    t.sensors = TimelineSensorsOf(record);
    if (parts & kTimelinePeriodic) AddPeriodic(t, record.pdl.Items(), record.pdl.Headers());
    if (parts & kTimelineSessions) AddSessions(t, record);
    return t;
}

std::shared_ptr<const CTimeline> PeriodicTimelineOf(const CSentrova& record)
{
    CPeriodicTimelineCache& cache = record.periodicTimeline;
    CTimelineSensors sensors = TimelineSensorsOf(record);
    // The lock is held through the rebuild, so threads asking at the same time wait for one build
    // and then share its result.
    const std::lock_guard lock(cache.m_mutex);
    // The sensors are compared as well as the stamp, because a changed name, unit or resolution
    // alters the timeline even when the log is the same.
    if (!cache.m_timeline || cache.m_logStamp != record.pdl.Stamp() || cache.m_timeline->sensors != sensors) {
        auto t = std::make_shared<CTimeline>();
        t->sensors = std::move(sensors);
        AddPeriodic(*t, record.pdl.Items(), record.pdl.Headers());
        // This replaces the pointer and leaves the old timeline untouched, so callers still
        // holding it can go on reading it.
        cache.m_timeline = std::move(t);
        cache.m_logStamp = record.pdl.Stamp();
    }
    return cache.m_timeline;
}

CTimeline PeriodicTimeline(const CSentrova& record, const std::vector<CPeriodicItem>& items)
{
    CTimeline t;
    t.sensors = TimelineSensorsOf(record);
    AddPeriodic(t, items, {});
    return t;
}

std::optional<CLogSpan> PeriodicSpanOf(const std::vector<CPeriodicItem>& items)
{
    if (items.empty()) return std::nullopt;
    // The span follows log order and does not compare times, so after the clock was set back first
    // may be later than last.
    return CLogSpan{items.front().time, items.back().time};
}

std::optional<CLogSpan> PeriodicSpan(const CSentrova& record) { return PeriodicSpanOf(record.pdl.Items()); }

} // namespace vidi
