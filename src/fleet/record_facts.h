// What the register keeps of one instrument record, gathered without Qt: identity,
// settings, sensors with their dates as day numbers, alarms, every periodic reading and
// every session with its events, each keyed so that a later download of the same
// instrument finds it again.
#pragma once

#include "data/sentrova.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::fleet {

struct CAlarmFacts {
    int number = 0; // 1..4
    int typeCode = 0;
    std::string typeName;
    double setPoint = 0.0; // in the sensor's units
    bool enabled = false, latching = false;
};

struct CSensorFacts {
    int number = 0; // 1..5
    std::string gas, units;
    int resolution = 0;
    double fullScale = 0.0;
    int sensorCode = 0;
    std::string partNumber, serialNumber;
    std::optional<int64_t> manufactureDay, installationDay, lastZeroDay, lastCalibrationDay;
    std::string suggestedService, spanTime1, spanTime2;
    std::vector<CAlarmFacts> alarms;
};

// A gas reading: `n` counts earlier readings of the same document with the same time, so
// (time, n) names the reading in every download that holds it.
struct CReadingFacts {
    std::time_t time = 0;
    int n = 0;
    size_t position = 0; // place among the periodic log's items
    std::array<std::optional<double>, 5> average, peak; // per sensor number 1..5; empty when not present
};

struct CAtmosphericFacts {
    std::time_t time = 0;
    int n = 0;
    size_t position = 0; // place among the periodic log's items
    int pressure = 0;    // mm Hg
    int temperature = 0; // degrees C
};

struct CEventFacts {
    int seq = 0; // position in its session
    std::time_t time = 0;
    int code = 0;
    std::vector<uint8_t> data;
    // Words of the events, alarms and tags (codes 0x20-0x22) as the session page writes
    // them; empty for the other codes.
    std::string type, codeText, location, value;
};

struct CSessionFacts {
    std::time_t start = 0, end = 0;
    int n = 0; // earlier sessions of the document starting at the same time
    std::vector<CEventFacts> events;
};

struct CRecordFacts {
    uint32_t serial = 0;
    std::string serialText, name, modelCode, modelName, firmware;
    int family = 0;
    char instrumentClass = '\0';
    int deviceId = 0;
    bool calibrationDueOn = false;
    int daysPerCalibration = 0;
    std::time_t downloadTime = 0;
    std::optional<uint32_t> incompleteFlags; // unknown for a document read from a file
    std::vector<CSensorFacts> sensors;
    std::vector<CReadingFacts> readings;
    std::vector<CAtmosphericFacts> atmospherics;
    std::vector<CSessionFacts> sessions;
    size_t eventCount = 0;
    std::optional<std::time_t> lastBumpTime;
    bool lastBumpPassed = false;
};

// The session event codes the register lists as events (event, alarm, tag).
bool IsListedEvent(int code);
// The bump test event: code 0x20 with kind 0x53; passed unless its detail is 0.
constexpr int kBumpKind = 0x53;

// Gathers the facts of `record`. Minutes-ago dates of the sensors count back from the
// record's last transfer time. `incompleteFlags` is what the download reported, if known.
CRecordFacts CollectFacts(const CSentrova& record, std::optional<uint32_t> incompleteFlags);

// A raw value times the factor of its resolution code, as the decimal value it stands for.
double ScaledExact(int raw, int resolution);

} // namespace vidi::fleet
