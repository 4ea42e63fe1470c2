/*
 * Keeps an instrument's data in two forms: raw reply copies in buffers, and the fields decoded
 * from them. StoreReply decodes a live reply and then files its copy; DecodeStoredRecords rebuilds
 * the fields from the copies when a document is opened. The Apply methods write a changed setting
 * into the stored copies, and all but ApplyAlarmRecord update the decoded fields too. A new
 * setting has to keep both forms in step, or it is lost when the document is opened again.
 */
#include "data/sentrova.h"

#include "data/byte_order.h"
#include "data/format.h"

#include <algorithm>
#include <cstring>

namespace vidi {
namespace {

constexpr uint32_t kLifeMinutes = 1071360; // 24 months of 31 days
constexpr uint32_t kMonthMinutes = 44640;
constexpr uint32_t kDayMinutes = 1440;

bool IsPerSensor(uint16_t code)
{
    switch (code) {
    case 0x0201: case 0x0304: case 0x030A: case 0x030B: case 0x030C: case 0x030D: case 0x0310: return true;
    default: return false;
    }
}

// The codes each stored buffer decodes when a document is opened.
bool DecodedFrom(BufferId buffer, uint16_t code)
{
    // BufferOf uses this same table to file live replies, so an entry decides both where a code is
    // stored and whether it is decoded again on opening.
    switch (buffer) {
    case BufferId::Setup: return code == 0x011C || code == 0x0203 || code == 0x4001;
    case BufferId::General:
        return code == 0x0103 || code == 0x0105 || code == 0x0107 || code == 0x0111 || code == 0x0113;
    case BufferId::Sensor: return IsPerSensor(code) || code == 0x0208 || code == 0x0104 || code == 0x0416;
    default: return false;
    }
}

} // namespace

CSentrova::CSentrova() = default;

void CSentrova::DecodeDatalogOptions(const uint8_t* d)
{
    dataTagging = d[1] & 0x01;
    averageReadings = d[1] & 0x02;
    peakReadings = d[1] & 0x04;
    periodicInterval = d[2];
}

void CSentrova::DecodeDisplayOptions(const uint8_t* d)
{
    displayPeak = d[1] & 0x01;
    displaySTEL = d[1] & 0x02;
    displayTWA = d[1] & 0x04;
    showAlarmsAtPowerOn = d[1] & 0x08;
    disableAlarms = d[1] & 0x10;
    promptAlarmDisable = d[1] & 0x20;
    vibratorOn = d[1] & 0x40;
    hornOn = d[1] & 0x80;
    ledsOn = d[0] & 0x01;
}

// The wire count is in seconds: 5400 becomes 1.5 hours.
void CSentrova::DecodeAlarmHours(const uint8_t* d) { alarmHours = static_cast<float>(Be32(d + 1) / 3600.0); }

// Turns minutes used into the life left, or into the time past the end once kLifeMinutes is
// exceeded. Months are 31 days long. With 848160 minutes used, 223200 are left, which is 5 whole
// months and is shown as 6.
void CSentrova::DecodeInstrumentLife(const uint8_t* d)
{
    const uint32_t v = Be32(d);
    if (v <= kLifeMinutes) {
        const uint32_t r = kLifeMinutes - v;
        const uint32_t m = r / kMonthMinutes;
        if (m > 1) {
            // Counts the month in progress as a full one, but stays at 24 for an unused
            // instrument, where m is already 24.
            lifeValue = static_cast<int32_t>(m <= 23 ? m + 1 : m);
            return;
        }
        const uint32_t days = r / kDayMinutes;
        // Here less than two whole months are left: 32 days or more show as 2 months, 31 days as 1
        // month, and anything less as a number of days.
        if (days > 31) lifeValue = 2;
        else if (days == 31) lifeValue = 1;
        else {
            lifeValue = static_cast<int32_t>(days);
            lifeInMonths = false;
        }
        return;
    }
    lifeExceeded = true;
    const uint32_t over = v - kLifeMinutes;
    // Past the end the count is rounded down, and days are used while it is under one month: 14400
    // minutes over gives 0 months, so 10 days.
    lifeValue = static_cast<int32_t>(over / kMonthMinutes);
    if (lifeValue != 0) return;
    lifeValue = static_cast<int32_t>(over / kDayMinutes);
    lifeInMonths = false;
}

void CSentrova::DecodeCalibrationDue(const uint8_t* d)
{
    calibrationDueOn = d[0] != 0;
    daysPerCalibration = d[1];
}

void CSentrova::BuildSessionItems(const uint8_t* data) { sessions.Build(data); }

BufferId CSentrova::BufferOf(uint16_t code)
{
    if (DecodedFrom(BufferId::Setup, code)) return BufferId::Setup;
    if (DecodedFrom(BufferId::General, code)) return BufferId::General;
    if (DecodedFrom(BufferId::Sensor, code)) return BufferId::Sensor;
    if (code == 0x4011) return BufferId::Periodic;
    if (code == 0x4012) return BufferId::Session;
    return BufferId::Unknown;
}

void CSentrova::DecodeReply(uint16_t code, const uint8_t* d)
{
    if (IsPerSensor(code)) {
        // Slots are numbered from 1 on the wire. A reply with another number is not decoded,
        // though StoreReply still files its copy.
        if (d[0] < 1 || d[0] > 5) return;
        CSensorData& s = sensors[static_cast<size_t>(d[0] - 1)];
        switch (code) {
        case 0x0304: s.DecodeSensorBasics(d); break;
        case 0x0201: s.DecodeAlarms(d); break;
        case 0x030B: s.DecodeSensorDates(d); break;
        case 0x0310: s.DecodePartAndSerial(d); break;
        case 0x030C: s.DecodeServiceTime(d); break;
        case 0x030D: s.DecodeSpanTimes(d); break;
        case 0x030A: s.DecodeCalibrationDates(d); break;
        }
        return;
    }
    switch (code) {
    case 0x0111: general.DecodeIdentify(d); break;
    case 0x0103: general.DecodeModel(d); break;
    case 0x0107: general.DecodeBattery(d); break;
    case 0x0113: general.DecodeBacklight(d[0]); break;
    case 0x0105: general.DecodeGeneralOptions(d); break;
    case 0x4001: DecodeDatalogOptions(d); break;
    case 0x0203: DecodeDisplayOptions(d); break;
    case 0x011C: rf.DecodeRFHeader(d); break;
    case 0x0208: DecodeAlarmHours(d); break;
    case 0x0104: DecodeInstrumentLife(d); break;
    case 0x0416: DecodeCalibrationDue(d); break;
    case 0x4011: pdl.DecodeRecord(d); break;
    case 0x4012:
        // A session record feeds two structures, the log and the items built from it;
        // DecodeStoredRecords does the same pair of calls, and ClearSessionData empties both.
        sdl.DecodeRecord(d);
        BuildSessionItems(d);
        break;
    default: break;
    }
}

// The data must hold the full reply of its command, because the decoders read fixed offsets and
// are not told the length.
void CSentrova::StoreReply(uint16_t code, const uint8_t* data, uint8_t dataLength)
{
    DecodeReply(code, data);
    uint8_t copy[256];
    // The two code bytes are counted in the stored length, which is a single byte, so the data may
    // take 253 at most: 253 + 2 = 255.
    const uint8_t n = static_cast<uint8_t>(std::min<int>(dataLength, 253));
    copy[0] = static_cast<uint8_t>(code >> 8);
    copy[1] = static_cast<uint8_t>(code);
    if (n > 0) std::memcpy(copy + 2, data, n);
    Buffer(BufferOf(code)).AddCopy(static_cast<uint8_t>(n + 2), copy);
}

// Copies are decoded in stored order, so a later copy of a code overrides an earlier one, and
// alarms are scaled with the resolution decoded before them. The periodic log is appended to, not
// reset, so it must be empty beforehand or its items appear twice.
void CSentrova::DecodeStoredRecords()
{
    // A copy from a damaged file can be shorter than its command's reply: decoders read
    // a zero-padded scratch copy, never past the bytes stored.
    uint8_t scratch[kSessionFrameData];
    // Returns the one shared scratch buffer, so a result is good only until the next call.
    auto padded = [&scratch](const CBufferItem& item) {
        std::memset(scratch, 0, sizeof scratch);
        if (item.DataLength() > 0) std::memcpy(scratch, item.Data(), std::min(item.DataLength(), sizeof scratch));
        return scratch;
    };
    for (BufferId id : {BufferId::Setup, BufferId::General, BufferId::Sensor}) {
        // A code that does not belong to the buffer it was found in is passed over.
        for (const CBufferItem& item : Buffer(id).Items())
            if (DecodedFrom(id, item.Code())) DecodeReply(item.Code(), padded(item));
    }
    pdl.Reserve(Buffer(BufferId::Periodic).Count());
    for (const CBufferItem& item : Buffer(BufferId::Periodic).Items()) pdl.DecodeRecord(padded(item));
    for (const CBufferItem& item : Buffer(BufferId::Session).Items()) {
        const uint8_t* d = padded(item);
        sdl.DecodeRecord(d);
        BuildSessionItems(d);
    }
}

// Every stored copy of the code is patched, not only the first: after an Update of the
// general information a buffer holds several copies, and opening lets the last one decide.
template <typename Fn>
void CSentrova::ForEachCopy(BufferId buffer, uint16_t code, Fn fn)
{
    for (CBufferItem& item : Buffer(buffer).Items())
        if (item.Code() == code) fn(item);
}

// Decodes the new bytes as if the instrument had sent them, then patches the copies, writing no
// further than each one's stored length. ApplyGeneralOptions and ApplyDatalogOptions work the same
// way.
void CSentrova::ApplyDisplayOptions(uint8_t b0, uint8_t b1)
{
    const uint8_t bytes[2] = {b0, b1};
    DecodeDisplayOptions(bytes);
    ForEachCopy(BufferId::Setup, 0x0203, [&](CBufferItem& c) {
        std::memcpy(c.Data(), bytes, std::min<size_t>(2, c.DataLength()));
    });
}

void CSentrova::ApplyGeneralOptions(uint8_t b0, uint8_t b1)
{
    const uint8_t bytes[2] = {b0, b1};
    general.DecodeGeneralOptions(bytes);
    ForEachCopy(BufferId::General, 0x0105, [&](CBufferItem& c) {
        std::memcpy(c.Data(), bytes, std::min<size_t>(2, c.DataLength()));
    });
}

void CSentrova::ApplyDatalogOptions(uint8_t b0, uint8_t b1, uint8_t b2)
{
    const uint8_t bytes[3] = {b0, b1, b2};
    DecodeDatalogOptions(bytes);
    ForEachCopy(BufferId::Setup, 0x4001, [&](CBufferItem& c) {
        std::memcpy(c.Data(), bytes, std::min<size_t>(3, c.DataLength()));
    });
}

// Changes the stored copies alone; the decoded alarms of the slot keep their values until the
// record is decoded again. The 13 bytes start with the sensor number, counted from 1, as in the
// copies they replace.
void CSentrova::ApplyAlarmRecord(int sensorNumber, const uint8_t* bytes13)
{
    ForEachCopy(BufferId::Sensor, 0x0201, [&](CBufferItem& c) {
        if (c.DataLength() >= 1 && c.Data()[0] == sensorNumber)
            std::memcpy(c.Data(), bytes13, std::min<size_t>(13, c.DataLength()));
    });
}

void CSentrova::ApplyName(const std::string& name)
{
    general.name = name;
    ForEachCopy(BufferId::General, 0x0111, [&](CBufferItem& c) {
        const size_t n = std::min<size_t>(8, c.DataLength());
        // The name field is 8 bytes, filled with spaces first so that nothing of a longer old name
        // remains: "AB" is stored with six spaces after it. A name over 8 characters is cut in the
        // copy but stays whole in general.name.
        std::memset(c.Data(), ' ', n);
        std::memcpy(c.Data(), name.data(), std::min(n, name.size()));
    });
}

void CSentrova::ApplyBacklight(uint8_t code)
{
    ForEachCopy(BufferId::General, 0x0113, [&](CBufferItem& c) {
        if (c.DataLength() >= 1) c.Data()[0] = code;
    });
    general.DecodeBacklight(code);
}

// Both forms go together: if the raw copies stayed, opening the document would bring the log back.
void CSentrova::ClearPeriodicData()
{
    pdl.Reset();
    Buffer(BufferId::Periodic).Empty();
}

void CSentrova::ClearSessionData()
{
    sdl.Reset();
    Buffer(BufferId::Session).Empty();
    sessions.Clear();
}

// The slot counts from 0 but the text from 1, so slot 2 without data gives "Site: 3". A slot
// outside 0 to 4 gets the same kind of text instead of an array access.
std::string CSentrova::SensorLabel(int slot) const
{
    if (slot >= 0 && slot < 5 && sensors[static_cast<size_t>(slot)].hasData)
        return sensors[static_cast<size_t>(slot)].gasName;
    return Format("Site: %d", slot + 1);
}

} // namespace vidi
