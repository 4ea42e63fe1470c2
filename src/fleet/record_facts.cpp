/*
 * Turns one decoded instrument record into plain facts for the register. CollectFacts copies the
 * identity and settings, then the sensors with their alarms, and last walks the timeline built
 * from the record for readings and sessions. Items that share a time are numbered in timeline
 * order, which gives them a key that does not depend on their place in the log. Scaled values go
 * through ScaledExact, so equal raw values at one resolution give equal doubles.
 */
#include "fleet/record_facts.h"

#include "data/event_words.h"
#include "data/format.h"
#include "data/sensor_dates.h"
#include "data/timeline.h"

#include <cmath>
#include <map>
#include <unordered_map>

namespace vidi::fleet {

bool IsListedEvent(int code) { return code == 0x20 || code == 0x21 || code == 0x22; }

double ScaledExact(int raw, int resolution)
{
    // Codes 0-4 multiply by a whole factor; the others divide by one, which gives the double
    // nearest to the decimal value (209 at 0.1 is 20.9, not 20.900000000000002).
    if (resolution >= 5 && resolution <= 10) return raw / InverseResolutionFactor(resolution);
    return raw * ResolutionFactor(resolution);
}

namespace {

// Goes back to the whole raw count and scales it again, which removes error from earlier
// arithmetic: 20.900000000000002 at 0.1 becomes 209 and then 20.9.
double NormalisedSetPoint(const CAlarmData& a, int resolution)
{
    const double raw = std::round(a.value * InverseResolutionFactor(resolution));
    return ScaledExact(static_cast<int>(raw), resolution);
}

} // namespace

CRecordFacts CollectFacts(const CSentrova& record, std::optional<uint32_t> incompleteFlags)
{
    CRecordFacts f;
    const CGeneralData& g = record.general;
    f.serial = g.serialNumber;
    // Without a text of its own the serial number is padded to eight digits, so 1234 becomes
    // "00001234".
    f.serialText = g.serialText.empty() ? Format("%08d", int(g.serialNumber)) : g.serialText;
    f.name = g.name;
    f.modelCode = g.modelCode;
    f.modelName = g.modelName;
    f.firmware = g.firmwareText;
    f.family = g.family;
    f.instrumentClass = record.instrumentClass;
    f.deviceId = record.instrumentId;
    f.calibrationDueOn = record.calibrationDueOn;
    f.daysPerCalibration = record.daysPerCalibration;
    const std::time_t transfer = record.lastTransferTime.ToTime();
    // A transfer time that cannot be converted is kept as 0, the field's default, and not as -1.
    f.downloadTime = transfer == static_cast<std::time_t>(-1) ? 0 : transfer;
    f.incompleteFlags = incompleteFlags;

    const std::array<CSensorDates, 5> dates = SensorDates(record);
    for (int i = 0; i < 5; ++i) {
        const CSensorData& s = record.sensors[size_t(i)];
        // Empty slots are skipped but numbers follow the slot: data in slots 0 and 2 gives sensors
        // 1 and 3. An index into f.sensors is therefore not the sensor number minus one.
        if (!s.hasData) continue;
        CSensorFacts sf;
        sf.number = i + 1;
        sf.gas = s.gasName;
        sf.units = s.units;
        sf.resolution = s.resolution;
        // The same round trip through the raw count as for alarm set points.
        sf.fullScale = ScaledExact(static_cast<int>(std::round(s.fullScale * InverseResolutionFactor(s.resolution))), s.resolution);
        sf.sensorCode = s.sensorCode;
        sf.partNumber = s.partNumberText;
        sf.serialNumber = s.serialNumberText;
        sf.manufactureDay = dates[size_t(i)].manufacture;
        sf.installationDay = dates[size_t(i)].installation;
        sf.lastZeroDay = dates[size_t(i)].lastZero;
        sf.lastCalibrationDay = dates[size_t(i)].lastCalibration;
        sf.suggestedService = s.serviceTimeText;
        sf.spanTime1 = s.spanTime1Text;
        sf.spanTime2 = s.spanTime2Text;
        for (int a = 0; a < 4; ++a) {
            const CAlarmData& al = s.alarms[size_t(a)];
            if (!al.hasData) continue;
            // The values follow the field order of CAlarmFacts, so a change of order there must be
            // made here too. The alarm number is its slot plus one, even after skipped slots.
            sf.alarms.push_back({a + 1, al.typeCode, al.typeName, NormalisedSetPoint(al, s.resolution), al.enable, al.latch});
        }
        f.sensors.push_back(std::move(sf));
    }

    const CTimeline timeline = BuildTimeline(record);
    // Gas and atmospheric readings are counted apart, so one of each at the same time both get n =
    // 0.
    std::unordered_map<std::time_t, int> gasAt, atmosphericAt;
    f.readings.reserve(timeline.readings.size());
    for (const CGasReading& reading : timeline.readings) {
        CReadingFacts r;
        r.position = reading.position + 1;
        r.time = reading.time;
        // A new time starts at 0 and the old count is used before the increment: three readings at
        // one time get 0, 1 and 2.
        r.n = gasAt[reading.time]++;
        for (size_t k = 0; k < 5; ++k) {
            const int resolution = timeline.sensors[k].resolution;
            const CSensorReading& v = reading.sensors[k];
            // An absent value leaves the optional empty, so it is not mistaken for a reading of 0.
            // Here k is the sensor slot, not an index into f.sensors.
            if (v.average.present) r.average[k] = ScaledExact(v.average.raw, resolution);
            if (v.peak.present) r.peak[k] = ScaledExact(v.peak.raw, resolution);
        }
        f.readings.push_back(r);
    }
    f.atmospherics.reserve(timeline.atmospherics.size());
    for (const CAtmosphericReading& a : timeline.atmospherics)
        f.atmospherics.push_back({a.time, atmosphericAt[a.time]++, a.position + 1, a.pressure, a.temperature});

    std::unordered_map<std::time_t, int> sessionsAt;
    for (const CTimelineSession& s : timeline.sessions) {
        CSessionFacts sf;
        sf.start = s.start;
        sf.end = s.end;
        sf.n = sessionsAt[s.start]++;
        int seq = 0;
        for (const CTimelineEvent& e : s.events) {
            CEventFacts ef;
            // Counts every event of the session, listed or not, so the numbers of the listed
            // events may have gaps.
            ef.seq = seq++;
            ef.time = e.time;
            ef.code = e.code;
            // Only the first e.length bytes belong to the event; they are kept for every code,
            // with or without words.
            ef.data.assign(e.bytes.begin(), e.bytes.begin() + e.length);
            if (IsListedEvent(ef.code)) {
                CEventWords words;
                // If no words can be made the four texts stay empty and the event is still kept.
                if (WordListedEvent(timeline.sensors, e, words)) {
                    ef.type = words.type;
                    ef.codeText = words.code;
                    ef.location = words.location;
                    ef.value = words.value;
                }
            }
            // Keeps the latest bump test by time, whatever the order of the sessions. With equal
            // times the one met later wins.
            if (const auto* bump = e.As<CBumpEvent>(); bump && (!f.lastBumpTime || ef.time >= *f.lastBumpTime)) {
                f.lastBumpTime = ef.time;
                f.lastBumpPassed = bump->passed;
            }
            sf.events.push_back(std::move(ef));
        }
        // Counted before the move on the next line, which takes the events out of sf.
        f.eventCount += sf.events.size();
        f.sessions.push_back(std::move(sf));
    }
    return f;
}

} // namespace vidi::fleet
