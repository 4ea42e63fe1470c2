// Small records for the page tests, built field by field.
#pragma once

#include "data/format.h"
#include "data/sentrova.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vidi::test {

// Slots count from 0, and a spec giving only slot and gas, such as {0, "CO"}, gets resolution 4
// and full scale 100.
struct CSensorSpec {
    int slot;
    const char* gas;
    int resolution = 4;
    double fullScale = 100;
};

// Tests compare against the literals set here. Each slot must be a valid index into the record's
// sensors, and a slot should appear once: a repeat would overwrite the sensor data yet add another
// installed entry.
inline CSentrova MakeRecord(char cls, int family, std::initializer_list<CSensorSpec> sensors, float firmware = 3.5f)
{
    CSentrova r;
    r.instrumentClass = cls;
    r.instrumentId = 42;
    r.lastTransferTime = COleDateTime::FromParts(2026, 12, 1, 9, 30, 0);
    r.general.family = static_cast<uint8_t>(family);
    r.general.name = "UNIT 7";
    r.general.modelName = "Test Model";
    r.general.modelCode = "TM-1";
    r.general.serialText = "00012345";
    r.general.firmware = firmware;
    r.general.firmwareText = Format("%.2f", double(firmware));
    r.general.batteryName = "Alkaline";
    for (const CSensorSpec& s : sensors) {
        CSensorData& d = r.sensors[static_cast<size_t>(s.slot)];
        d.hasData = true;
        d.gasName = s.gas;
        d.units = "PPM";
        d.resolution = static_cast<uint8_t>(s.resolution);
        d.fullScale = s.fullScale;
        d.fullScaleText = FormatResolution(s.fullScale, s.resolution);
        d.lastZeroDateText = "01-02-2026";
        d.lastCalibrationDateText = "01-03-2026";
        // Installed entries are slot numbers counted from 1, in the order the specs are given, so
        // slot 0 is stored as 1.
        r.general.installed[static_cast<size_t>(r.general.installedCount++)] = s.slot + 1;
    }
    return r;
}

// Feeds periodic record frames (kind byte first) to the record's periodic log.
inline void AddPeriodic(CSentrova& r, std::initializer_list<std::vector<int>> frames)
{
    for (const auto& f : frames) {
        // Short frames are padded with zeros to 12 bytes and longer ones are cut, so the decoder
        // gets a full buffer.
        std::vector<uint8_t> d(12, 0);
        for (size_t i = 0; i < f.size() && i < 12; ++i) d[i] = static_cast<uint8_t>(f[i]);
        r.pdl.DecodeRecord(d.data());
    }
}

// Header of 2026-11-02 07:00 with a 60 s interval.
inline std::vector<int> PeriodicHeader() { return {1, 0x15, 0x9F, 0x06, 0x90, 4}; }

inline CSessionEvent Event(std::time_t t, int code, std::initializer_list<int> data)
{
    CSessionEvent e;
    e.time = t;
    e.kind = code;
    for (int b : data) e.data[static_cast<size_t>(e.dataLength++)] = static_cast<uint8_t>(b);
    // The length served as the write position in the loop. It ends at 15 however many bytes were
    // given.
    e.dataLength = 15;
    return e;
}

} // namespace vidi::test
