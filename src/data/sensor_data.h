// Sensor slots and their alarms.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vidi {

// Factor of a resolution code. Codes above 10 have no factor on the instrument; they are
// treated as code 4 (factor 1) so that raw values still show as they are.
double ResolutionFactor(int code);
// The inverse factor used to turn a typed value back into a raw count.
double InverseResolutionFactor(int code);
// "%0#.2f" for codes 5 and above, "%0.f" below.
const char* ResolutionFormat(int code);
std::string FormatResolution(double value, int code);
// floor(value / factor): the raw count of a typed value.
int RawFromValue(double value, int code);

struct CAlarmData {
    bool hasData = false;
    std::string valueText;
    bool latch = false;
    bool enable = false;
    double value = 0.0;
    std::string typeName;
    int typeCode = 0;

    // Decodes the 3 wire bytes of an alarm (type, high, low) with a resolution code.
    void Decode(uint8_t type, uint8_t high, uint8_t low, int resolution);
};

class CSensorData {
public:
    void DecodeSensorBasics(const uint8_t* data);     // 0x0304, 13 bytes
    void DecodeAlarms(const uint8_t* data);           // 0x0201, 13 bytes
    void DecodeSensorDates(const uint8_t* data);      // 0x030B, 5 bytes
    void DecodePartAndSerial(const uint8_t* data);    // 0x0310, 7 bytes
    void DecodeServiceTime(const uint8_t* data);      // 0x030C, 2 bytes
    void DecodeSpanTimes(const uint8_t* data);        // 0x030D, 3 bytes
    void DecodeCalibrationDates(const uint8_t* data); // 0x030A, 5 bytes

    float ScaledValue(int raw) const;
    std::string FormatValue(int raw) const;
    double Factor() const { return ResolutionFactor(resolution); }

    std::array<CAlarmData, 4> alarms{};
    bool hasData = false;
    std::string gasName;
    std::string units;
    uint8_t resolution = 0;
    double fullScale = 0.0;
    std::string fullScaleText;
    int sensorCode = 0;
    std::string partNumberText;
    std::string serialNumberText;
    std::string manufactureDateText;
    std::string installationDateText;
    std::string lastZeroDateText;
    std::string lastCalibrationDateText;
    std::string serviceTimeText;
    std::string spanTime1Text, spanTime2Text;
};

// "%d %s" of a service or span time byte: the count (bits 0-5) and its unit (bits 6-7).
std::string TimeByteText(uint8_t b);

} // namespace vidi
