// The instrument record: raw copies of every reply read from one instrument and their
// decoded form. Raw copies are the truth; everything decoded can be rebuilt from them.
#pragma once

#include "data/buffer_list.h"
#include "data/general_data.h"
#include "data/ole_date_time.h"
#include "data/periodic_datalog.h"
#include "data/rf_data.h"
#include "data/sensor_data.h"
#include "data/session_datalog.h"
#include "data/timeline_cache.h"

#include <array>
#include <cstdint>
#include <string>

namespace vidi {

enum IncompleteFlag : uint32_t {
    kIncompleteGeneral = 0x1,
    kIncompleteSession = 0x2,
    kIncompletePeriodic = 0x4,
};

enum class BufferId { Setup, General, Sensor, Periodic, Session, Unknown };
constexpr int kStoredBufferCount = 5; // Setup .. Session are kept in documents

constexpr int32_t kFormatVersion256 = 256;
constexpr int32_t kFormatVersion257 = 257;

struct CRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const CRgb&) const = default;
};

// Chart settings shared by the chart pages of one document (not stored in files).
struct CChartSettings {
    CRgb averageColour{61, 137, 68};
    CRgb peakColour{182, 16, 66};
    bool showPeak = true;
    bool showAverage = true;
    int lastSeries = 1;
    int firstSeries = 0;
    bool useTimeRange = false;
    bool optionsNotYetOpened = true;
    COleDateTime rangeEnd = COleDateTime::FromParts(1997, 2, 2, 7, 0, 0);
    COleDateTime rangeStart = COleDateTime::FromParts(1997, 2, 2, 7, 0, 0);
    COleDateTime defaultRangeStart{0.0, COleDateTime::null};
    COleDateTime defaultRangeEnd{0.0, COleDateTime::null};
    COleDateTime firstReadingTime{0.0, COleDateTime::null};
    COleDateTime lastReadingTime{0.0, COleDateTime::null};
};

class CSentrova {
public:
    CSentrova();

    // --- decoders of record-level replies (data byte 0 first) ---
    void DecodeDatalogOptions(const uint8_t* data); // 0x4001
    void DecodeDisplayOptions(const uint8_t* data); // 0x0203
    void DecodeAlarmHours(const uint8_t* data);     // 0x0208
    void DecodeInstrumentLife(const uint8_t* data); // 0x0104
    void DecodeCalibrationDue(const uint8_t* data); // 0x0416
    void BuildSessionItems(const uint8_t* data);    // one 0x4012 frame

    // Decodes the data of a good reply to `code` into the record (the decoder of the
    // command, or for per-sensor replies that of the slot named by data byte 0; other
    // sensor numbers and unknown codes are skipped). `data` holds at least the command's
    // reply length.
    void DecodeReply(uint16_t code, const uint8_t* data);
    // The buffer that keeps copies of `code`'s replies (Unknown for codes not kept).
    static BufferId BufferOf(uint16_t code);
    // Decodes and keeps a reply: DecodeReply, then AddCopy of code + data to its buffer.
    void StoreReply(uint16_t code, const uint8_t* data, uint8_t dataLength);

    // Decodes every copy of the five stored buffers again (opening a document).
    void DecodeStoredRecords();

    // --- settings writes the instrument accepted: decoded fields and stored copies ---
    void ApplyDisplayOptions(uint8_t b0, uint8_t b1);
    void ApplyGeneralOptions(uint8_t b0, uint8_t b1);
    void ApplyDatalogOptions(uint8_t b0, uint8_t b1, uint8_t b2);
    void ApplyAlarmRecord(int sensorNumber, const uint8_t* bytes13);
    void ApplyName(const std::string& name);
    void ApplyBacklight(uint8_t code);

    void ClearPeriodicData();
    void ClearSessionData();

    // Gas name of slot 0..4 when it holds data, else "Site: %d" with index + 1.
    std::string SensorLabel(int slot) const;

    CBList& Buffer(BufferId id) { return m_buffers[static_cast<size_t>(id)]; }
    const CBList& Buffer(BufferId id) const { return m_buffers[static_cast<size_t>(id)]; }

    const std::vector<CSessionItem>& Sessions() const { return sessions.Sessions(); }
    std::vector<CSessionItem>& Sessions() { return sessions.Sessions(); }

    // Identity and transfer state
    int32_t formatVersion = kFormatVersion257;
    char instrumentClass = '\0';
    int32_t instrumentId = 0;
    COleDateTime lastTransferTime;
    uint32_t incompleteFlags = 0;

    // Record-level settings and counters
    bool displayPeak = false, displaySTEL = false, displayTWA = false;
    bool showAlarmsAtPowerOn = false;
    bool disableAlarms = false;
    bool promptAlarmDisable = false;
    bool vibratorOn = true, hornOn = true, ledsOn = true;
    bool dataTagging = false, averageReadings = false, peakReadings = false;
    int32_t periodicInterval = 0; // 15-second units
    float alarmHours = 0.0f;
    int32_t lifeValue = 0;
    bool lifeInMonths = true;
    bool lifeExceeded = false;
    bool calibrationDueOn = false;
    int32_t daysPerCalibration = 30;

    // Owned parts
    CRFData rf;
    CGeneralData general;
    std::array<CSensorData, 5> sensors;
    CSDL sdl;
    CPDL pdl;
    CSessionList sessions;

    // Report and chart settings of the views (not stored)
    CChartSettings chart;
    bool displayAtmospheric = true;
    bool sessionReportGas = true, sessionReportEvents = true, sessionReportAtmospheric = true;

    // The periodic timeline built from pdl and sensors (see PeriodicTimelineOf).
    mutable CPeriodicTimelineCache periodicTimeline;

private:
    template <typename Fn> void ForEachCopy(BufferId buffer, uint16_t code, Fn fn);

    std::array<CBList, 6> m_buffers;
};

} // namespace vidi
