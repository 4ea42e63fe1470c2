/*
 * Turns the session log into a report section: a title, a summary sentence and a table of bump
 * tests and calibrations. The events are taken from the record's timeline, cut down to the last
 * days if a number of days is given, then counted and written out row by row. A missing log and a
 * log with no matching event each end the section early with a cautionary sentence, so the summary
 * and the table can rely on at least one event.
 */
#include "report/log_events_section.h"

#include "data/civil_time.h"
#include "data/event_words.h"
#include "data/format.h"
#include "data/timeline.h"


namespace vidi::report {

namespace {

// Sensor numbers count from 1 and the array from 0, so sensor 3 is read from sensors[2]. Without
// data there, 3 gives "3 (not installed)", while 7 gives "7 (no such sensor)".
std::string SensorText(const CSentrova& record, int sensor)
{
    if (sensor == 0) return "not recorded";
    const int slot = sensor - 1;
    if (slot < 5 && record.sensors[size_t(slot)].hasData) return Format("%d %s", sensor, record.sensors[size_t(slot)].gasName.c_str());
    return Format(sensor <= 5 ? "%d (not installed)" : "%d (no such sensor)", sensor);
}

std::string Plural(size_t n, const char* one, const char* many) { return Count(static_cast<long long>(n), one, many); }

} // namespace

std::vector<CLogEvent> BumpAndCalibrationEvents(const CSentrova& record)
{
    const CTimeline timeline = BuildTimeline(record, kTimelineSessions);
    std::vector<CLogEvent> out;
    for (const CTimelineSession& session : timeline.sessions)
        for (const CTimelineEvent& e : session.events) {
            // An event that is neither of the two kinds leaves both pointers null and is skipped;
            // below that test exactly one branch of each choice applies.
            const auto* bump = e.As<CBumpEvent>();
            const auto* calibration = e.As<CCalibrationEvent>();
            if (!bump && !calibration) continue;
            CLogEvent ev;
            ev.time = e.time;
            ev.kind = bump ? LogEventKind::Bump : LogEventKind::Calibration;
            ev.what = bump ? "Bump Test" : "Calibration";
            // The cast gives both branches of the choice the common base type, which the
            // conditional operator needs to bind one reference.
            ev.result = WordInstrumentEvent(timeline.sensors, bump ? static_cast<const CInstrumentEvent&>(*bump) : *calibration).code;
            // A bump test keeps 0 here, which SensorText writes as "not recorded".
            ev.sensor = calibration ? calibration->sensor : 0;
            ev.failed = bump ? !bump->passed : !calibration->passed;
            out.push_back(std::move(ev));
        }
    return out;
}

CSection LogEventsSection(const CSentrova& record, std::optional<int> days, std::time_t generated)
{
    CSection section{days ? "Bump Tests and Calibrations of the Last " + Count(*days, "Day", "Days")
                          : std::string("Bump Tests and Calibrations in the Session Log"),
                     {},
                     false};
    // Tested before the events are gathered, so that a log the document lacks is not reported as a
    // log without events.
    if (record.Sessions().empty()) {
        section.blocks.emplace_back(CParagraph{"The document holds no session log, so its bump tests and calibrations are not known.",
                                               Mark::Caution});
        return section;
    }

    std::vector<CLogEvent> events = BumpAndCalibrationEvents(record);
    if (days) {
        // Calendar days: from the start of the day `days` days before the report's date.
        const int64_t today = LocalDay(generated), fromDay = today - *days;
        // With 7 days and a report dated the 20th, the limit is the start of the 13th. If that
        // date does not parse, the limit is 7 times 86400 seconds before the report time instead.
        const std::time_t from = ParseTimeBound(IsoDate(fromDay), false).value_or(generated - std::time_t(*days) * 86400);
        // An event exactly at the limit stays in.
        std::erase_if(events, [&](const CLogEvent& e) { return e.time < from; });
        section.blocks.emplace_back(CParagraph{"From " + DayText(fromDay) + " to " + DayText(today) + ", the report date."});
        // A stored value of 0 means no transfer time is known; it becomes -1, and the caution
        // below is then left out.
        const std::time_t transfer = record.lastTransferTime.Value() == 0.0 ? std::time_t(-1) : record.lastTransferTime.ToTime();
        if (transfer != std::time_t(-1) && transfer < from)
            section.blocks.emplace_back(CParagraph{"The document was transferred on " + TimeText(transfer) +
                                                       ", before these days: bump tests since then are not in it.",
                                                   Mark::Caution});
    }

    // Tested after the cut by days, so a log with only older events ends here too.
    if (events.empty()) {
        section.blocks.emplace_back(CParagraph{days ? "No bump test or calibration was recorded in these days."
                                                    : "The session log records no bump test or calibration.",
                                               Mark::Caution});
        return section;
    }

    size_t bumps = 0, bumpFails = 0, calibrations = 0, calibrationFails = 0;
    // Points into `events`, which must not be changed until the summary has been built. It ends on
    // the last bump test in recorded order.
    const CLogEvent* lastBump = nullptr;
    for (const CLogEvent& e : events) {
        if (e.kind == LogEventKind::Bump) {
            ++bumps;
            bumpFails += e.failed;
            lastBump = &e;
        } else {
            ++calibrations;
            calibrationFails += e.failed;
        }
    }
    const std::string calibrationText = calibrations ? Plural(calibrations, "calibration event", "calibration events") + " (" +
                                                           Format("%zu failed", calibrationFails) + ")"
                                                     : std::string("no calibration event");
    const std::string summary =
        lastBump ? Plural(bumps, "bump test", "bump tests") + " (" + Format("%zu failed", bumpFails) + "), " + calibrationText +
                       ". Last bump test " + TimeText(lastBump->time) + ": " + (lastBump->failed ? "failed." : "passed.")
                 : "No bump test was recorded; " + calibrationText + ".";
    // One failure among the listed events marks the summary red, even if the last bump test
    // passed. Without failures, it is a caution only when no bump test is listed.
    section.blocks.emplace_back(CParagraph{summary, (bumpFails || calibrationFails) ? Mark::Alert
                                                    : lastBump ? Mark::None
                                                               : Mark::Caution});

    CTable t;
    t.columns = {{"Time", 1.2}, {"Event", 0.9}, {"Result", 1.4}, {"Sensor", 1.0}};
    for (const CLogEvent& e : events)
        t.rows.push_back({TimeText(e.time), e.what, CValue(e.result, e.failed ? Mark::Alert : Mark::None),
                          SensorText(record, e.sensor)});
    section.blocks.emplace_back(std::move(t));
    return section;
}

} // namespace vidi::report
