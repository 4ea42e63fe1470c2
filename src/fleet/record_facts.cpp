#include "fleet/record_facts.h"

#include "data/format.h"
#include "data/sensor_dates.h"
#include "data/string_table.h"
#include "views/datalog/session_wording.h"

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

double NormalisedSetPoint(const CAlarmData& a, int resolution)
{
    const double raw = std::round(a.value * InverseResolutionFactor(resolution));
    return ScaledExact(static_cast<int>(raw), resolution);
}

void WordListedEvent(const CSentrova& record, CEventFacts& e)
{
    const uint8_t* d = e.data.data();
    if (e.code == 0x20 && e.data.size() >= 2) {
        const views::CEventWords w = views::WordEvent(record, d[0], d[1]);
        e.type = w.type;
        e.codeText = w.code;
        e.location = w.location;
    } else if (e.code == 0x21 && e.data.size() >= 4) {
        const int number = d[0];
        const int raw = (d[2] << 8) | d[3];
        const CSensorData* sensor =
            number >= 1 && number <= 5 && record.sensors[size_t(number - 1)].hasData ? &record.sensors[size_t(number - 1)] : nullptr;
        e.type = "Alarm";
        const char* name = d[1] <= 6 ? LoadString(ids::kAlarmTypeNone + d[1]) : nullptr;
        e.codeText = name ? name : Format("Type %d", int(d[1]));
        e.location = sensor ? sensor->gasName : Format("Site: %d", number);
        e.value = sensor ? sensor->FormatValue(raw) : Format("%d", raw);
    } else if (e.code == 0x22 && e.data.size() >= 15) {
        const auto number = static_cast<int32_t>(uint32_t(d[1]) << 24 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 8 | d[4]);
        e.type = "Tag";
        e.codeText = views::TagText(d + 5);
        e.location = Format("Id: %d", int(d[0]));
        e.value = Format("%d", number);
    }
}

} // namespace

CRecordFacts CollectFacts(const CSentrova& record, std::optional<uint32_t> incompleteFlags)
{
    CRecordFacts f;
    const CGeneralData& g = record.general;
    f.serial = g.serialNumber;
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
    f.downloadTime = transfer == static_cast<std::time_t>(-1) ? 0 : transfer;
    f.incompleteFlags = incompleteFlags;

    const std::array<CSensorDates, 5> dates = SensorDates(record);
    for (int i = 0; i < 5; ++i) {
        const CSensorData& s = record.sensors[size_t(i)];
        if (!s.hasData) continue;
        CSensorFacts sf;
        sf.number = i + 1;
        sf.gas = s.gasName;
        sf.units = s.units;
        sf.resolution = s.resolution;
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
            sf.alarms.push_back({a + 1, al.typeCode, al.typeName, NormalisedSetPoint(al, s.resolution), al.enable, al.latch});
        }
        f.sensors.push_back(std::move(sf));
    }

    std::unordered_map<std::time_t, int> gasAt, atmosphericAt;
    f.readings.reserve(size_t(record.pdl.ReadingCount()));
    size_t position = 0;
    for (const CPeriodicItem& item : record.pdl.Items()) {
        ++position;
        if (item.kind == CPeriodicItem::kGas) {
            CReadingFacts r;
            r.position = position;
            r.time = item.time;
            r.n = gasAt[item.time]++;
            for (size_t k = 0; k < 5; ++k) {
                const int resolution = record.sensors[k].resolution;
                if (item.gas.averagePresent[k]) r.average[k] = ScaledExact(item.gas.average[k], resolution);
                if (item.gas.peakPresent[k]) r.peak[k] = ScaledExact(item.gas.peak[k], resolution);
            }
            f.readings.push_back(r);
        } else if (item.kind == CPeriodicItem::kAtmospheric) {
            f.atmospherics.push_back(
                {item.time, atmosphericAt[item.time]++, position, item.atmospheric.pressure, item.atmospheric.temperature});
        }
    }

    std::unordered_map<std::time_t, int> sessionsAt;
    for (const CSessionItem& s : record.Sessions()) {
        CSessionFacts sf;
        sf.start = s.startTime;
        sf.end = s.endTime;
        sf.n = sessionsAt[s.startTime]++;
        int seq = 0;
        for (const CSessionEvent& e : s.events) {
            CEventFacts ef;
            ef.seq = seq++;
            ef.time = e.time;
            ef.code = e.kind;
            const size_t length = std::min<size_t>(size_t(std::max(e.dataLength, 0)), e.data.size());
            ef.data.assign(e.data.begin(), e.data.begin() + static_cast<long>(length));
            if (IsListedEvent(ef.code)) WordListedEvent(record, ef);
            if (ef.code == 0x20 && ef.data.size() >= 2 && ef.data[0] == kBumpKind &&
                (!f.lastBumpTime || ef.time >= *f.lastBumpTime)) {
                f.lastBumpTime = ef.time;
                f.lastBumpPassed = ef.data[1] != 0;
            }
            sf.events.push_back(std::move(ef));
        }
        f.eventCount += sf.events.size();
        f.sessions.push_back(std::move(sf));
    }
    return f;
}

} // namespace vidi::fleet
