/*
 * Builds synthetic datalogs as raw record frames, driven only by the plan, so equal plans give
 * equal bytes. Small seeded generators feed per-slot gas curves, atmospheric values and session
 * events, while a day counter supplies the dates. Both public functions loop until the requested
 * count is reached and write through a local push that drops whatever exceeds it. A log can
 * therefore end in the middle of a group, and a smaller count yields a prefix of the longer log.
 * Multi-byte values are stored high byte first, and unused frame bytes stay zero.
 */
#include "sim/log_generator.h"

#include "data/instrument_date.h"

#include <cmath>
#include <cstring>

namespace vidi::sim {
namespace {

// Small deterministic generator (xorshift32).
class CRandom {
public:
    // A zero state would stay zero through each shift and xor, so seed 0 is replaced by a fixed
    // non-zero constant.
    explicit CRandom(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Both ends are included: Range(-8, 31) takes the remainder by 40 and adds it to -8. hi must
    // not be below lo, since hi = lo - 1 would divide by zero.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint32_t m_state;
};

void Put16(uint8_t* p, int v)
{
    p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
    p[1] = static_cast<uint8_t>(v & 0xFF);
}

struct CDay {
    int year, month, day;
    void Next()
    {
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The plain divide-by-four leap rule is exact from 1901 to 2099; 2028 gets 29 February,
        // 2026 does not.
        int days = kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
        if (++day > days) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    uint16_t Packed() const { return EncodePackedDate(year, month, day); }
};

// A gas curve: a slowly moving baseline with occasional exposure peaks.
class CCurve {
public:
    CCurve(uint32_t seed, bool oxygen) : m_random(seed), m_oxygen(oxygen) {}
    // Call once per reading in rising t: the sine depends on t, but the random sequence and the
    // remaining peak length advance with each call.
    void Step(int t, int& average, int& peak)
    {
        if (m_oxygen) {
            average = 207 + static_cast<int>(2 * std::sin(t / 40.0));
            peak = average + m_random.Range(0, 2);
            // The peak was taken from the undipped average, so a dip lowers only the average and
            // lasts a single reading. Its chance is 1 in 401.
            if (m_random.Range(0, 400) == 0) average -= m_random.Range(5, 20); // a dip
            return;
        }
        // The short circuit means no random number is drawn while a peak is running, and a new
        // peak cannot start until the old one has run out.
        if (m_peakLeft == 0 && m_random.Range(0, 150) == 0) {
            m_peakLeft = m_random.Range(3, 12);
            m_peakHeight = m_random.Range(30, 250);
        }
        int base = static_cast<int>(3 + 3 * (1 + std::sin(t / 25.0)));
        if (m_peakLeft > 0) {
            // The peak jumps up and then falls in a straight line. With height 120 and 6 steps
            // left it adds 60, 50, 40, 30, 20 and 10 to the baseline, which itself moves between 3
            // and 9.
            base += m_peakHeight * m_peakLeft / 12;
            --m_peakLeft;
        }
        average = base;
        // The random part is never negative, so the peak value cannot fall below the average. A
        // base of 6 gives a peak of 6 to 10.
        peak = base + m_random.Range(0, base / 3 + 2);
    }

private:
    CRandom m_random;
    bool m_oxygen;
    int m_peakLeft = 0;
    int m_peakHeight = 0;
};

} // namespace

std::vector<PeriodicFrame> GeneratePeriodicLog(const CLogPlan& plan, int count)
{
    std::vector<PeriodicFrame> frames;
    frames.reserve(static_cast<size_t>(count > 0 ? count : 0));
    CRandom random(plan.seed);
    // Each slot has its own generator, so adding or removing a slot in the mask leaves the other
    // slots' values unchanged.
    std::array<CCurve, 5> curves = {CCurve(plan.seed + 1, plan.oxygenSlot == 0), CCurve(plan.seed + 2, plan.oxygenSlot == 1),
                                    CCurve(plan.seed + 3, plan.oxygenSlot == 2), CCurve(plan.seed + 4, plan.oxygenSlot == 3),
                                    CCurve(plan.seed + 5, plan.oxygenSlot == 4)};
    CDay day{plan.year, plan.month, plan.day};
    int reading = 0;
    int readingsToday = plan.readingsPerDay; // forces a header first
    auto push = [&](const PeriodicFrame& f) {
        if (static_cast<int>(frames.size()) < count) frames.push_back(f);
    };
    while (static_cast<int>(frames.size()) < count) {
        if (readingsToday >= plan.readingsPerDay) {
            // The first header keeps the plan's date; the day moves on only for later headers.
            if (reading > 0) day.Next();
            PeriodicFrame h{};
            h[0] = 1;
            Put16(&h[1], day.Packed());
            // The start time is in quarter minutes since midnight: 07:00 is 7 * 240 = 1680, stored
            // as 0x06 0x90.
            Put16(&h[3], plan.startQuarterMinutes);
            h[5] = plan.intervalQuarters;
            push(h);
            readingsToday = 0;
        }
        // The count runs over the whole log and is not reset by a header. Reading 0 matches, so
        // the first atmospheric record directly follows the first header. Testing for more than 0
        // first also avoids a remainder by zero.
        if (plan.atmosphericEvery > 0 && reading % plan.atmosphericEvery == 0) {
            PeriodicFrame a{};
            a[0] = 9;
            Put16(&a[1], 745 + random.Range(0, 30));
            // A negative value is stored in two's complement, so -8 becomes 0xF8 and the reader
            // must take the byte as signed.
            a[3] = static_cast<uint8_t>(static_cast<int8_t>(random.Range(-8, 31)));
            push(a);
        }
        PeriodicFrame peak{}, average{};
        peak[0] = reading == 0 || readingsToday == 0 ? 5 : 4; // the first reading of a header takes its time
        average[0] = 7;
        peak[1] = average[1] = plan.sensorMask;
        int at = 2;
        for (int k = 0; k < 5; ++k) {
            // Values are packed without gaps, so only the mask tells which slot a value belongs
            // to. Mask 0x05 puts slot 0 at byte 2 and slot 2 at byte 4. Five slots fill bytes 2 to
            // 11, exactly the end of the 12-byte frame.
            if (!(plan.sensorMask & (1 << k))) continue;
            int avg, pk;
            curves[static_cast<size_t>(k)].Step(reading, avg, pk);
            Put16(&peak[static_cast<size_t>(at)], pk);
            Put16(&average[static_cast<size_t>(at)], avg);
            at += 2;
        }
        push(peak);
        push(average);
        ++reading;
        ++readingsToday;
    }
    return frames;
}

std::vector<SessionFrame> GenerateSessionLog(const CLogPlan& plan, int count)
{
    std::vector<SessionFrame> frames;
    frames.reserve(static_cast<size_t>(count > 0 ? count : 0));
    // The seed is derived differently from the periodic log's, so one plan does not normally feed
    // the same random sequence to both logs.
    CRandom random(plan.seed * 7 + 3);
    CDay day{plan.year, plan.month, plan.day};
    auto push = [&](const SessionFrame& f) {
        if (static_cast<int>(frames.size()) < count) frames.push_back(f);
    };
    // Reads day by reference, so a record carries the date current at the time of the call.
    auto timeRecord = [&](int quarters) {
        SessionFrame t{};
        t[0] = 1;
        Put16(&t[1], day.Packed());
        Put16(&t[3], quarters);
        push(t);
    };
    auto status = [&](uint8_t code, int hoursTenths, uint8_t info) {
        SessionFrame s{};
        s[0] = code;
        s[1] = 0;                                         // mode Normal
        s[2] = 4;                                         // LiION
        s[3] = static_cast<uint8_t>(random.Range(36, 41)); // volts x10
        s[4] = static_cast<uint8_t>(hoursTenths);
        s[5] = info;
        push(s);
    };
    while (static_cast<int>(frames.size()) < count) {
        // Each later step adds at least 10 quarter minutes, so times rise within a session. With
        // the default start the latest end is 1680 + 40 + 12 * 120 + 60 = 3220, well inside the
        // day's 5760.
        int quarters = plan.startQuarterMinutes + random.Range(0, 40);
        timeRecord(quarters);
        status(0x10, random.Range(80, 120), 1);
        const int steps = random.Range(4, 12);
        for (int i = 0; i < steps && static_cast<int>(frames.size()) < count; ++i) {
            quarters += random.Range(20, 120);
            timeRecord(quarters);
            SessionFrame e{};
            switch (random.Range(0, 5)) {
            case 0: // gas reading: kind, mask, values
                e[0] = 0x13;
                e[1] = static_cast<uint8_t>(random.Range(8, 12));
                e[2] = plan.sensorMask;
                // Values start at byte 3, after kind and mask, and are packed as in the periodic
                // records. Five slots would end at byte 12 of 16.
                for (int k = 0, at = 3; k < 5; ++k)
                    if (plan.sensorMask & (1 << k)) {
                        Put16(&e[static_cast<size_t>(at)], k == plan.oxygenSlot ? 209 : random.Range(0, 60));
                        at += 2;
                    }
                break;
            case 1: // atmospheric summary
                e[0] = 0x14;
                // The two ranges do not overlap, so the first value of each pair stays below the
                // second: 740 to 750 against 755 to 770, and below 10 to 18 against 19 to 30.
                Put16(&e[1], 740 + random.Range(0, 10));
                Put16(&e[3], 755 + random.Range(0, 15));
                e[5] = static_cast<uint8_t>(random.Range(10, 18));
                e[6] = static_cast<uint8_t>(random.Range(19, 30));
                break;
            case 2: { // event
                static const uint8_t kKinds[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x51, 0x53, 0x70, 0x71, 0x81};
                e[0] = 0x20;
                // The upper bound must match the last index of kKinds, so change both together.
                e[1] = kKinds[random.Range(0, 9)];
                e[2] = static_cast<uint8_t>(random.Range(1, 3));
                break;
            }
            case 3: // alarm
                e[0] = 0x21;
                e[1] = static_cast<uint8_t>(random.Range(1, 3));
                e[2] = static_cast<uint8_t>(random.Range(1, 4));
                Put16(&e[3], random.Range(10, 300));
                break;
            case 4: { // tag
                static const char* kTags[] = {"TANK 3", "PIT A", "VALVE 12", "HATCH", "LINE 7"};
                const char* tag = kTags[random.Range(0, 4)];
                e[0] = 0x22;
                e[1] = static_cast<uint8_t>(random.Range(1, 20));
                Put16(&e[2], 0);
                Put16(&e[4], random.Range(1, 5000));
                // Copied without a terminator; the zeroed frame pads the rest. Only 10 bytes
                // remain from byte 6, so a new tag must not be longer than that. The longest here,
                // "VALVE 12", takes 8.
                std::memcpy(&e[6], tag, std::strlen(tag));
                break;
            }
            default: // another gas reading kind: peak
                e[0] = 0x13;
                e[1] = 8;
                e[2] = plan.sensorMask & 0x01;
                Put16(&e[3], random.Range(0, 120));
                break;
            }
            push(e);
        }
        timeRecord(quarters + random.Range(10, 60));
        status(0x11, random.Range(80, 120), 0);
        day.Next();
    }
    return frames;
}

} // namespace vidi::sim
