// General data of an instrument: identity, model, battery, backlight and general options.
#pragma once

#include "data/ole_date_time.h"

#include <array>
#include <cstdint>
#include <string>

namespace vidi {

enum ModelFamily : uint8_t { kQuintar = 0, kArvex = 1, kArvexG = 2, kBelmora = 3, kDuvane = 4 };

class CGeneralData {
public:
    CGeneralData();

    void DecodeIdentify(const uint8_t* data);       // 0x0111, 12 bytes
    void DecodeModel(const uint8_t* data);          // 0x0103, 8 bytes
    void DecodeBattery(const uint8_t* data);        // 0x0107, 3 bytes
    void DecodeBacklight(int b);                    // 0x0113, data byte 0
    void DecodeGeneralOptions(const uint8_t* data); // 0x0105, 2 bytes

    // Installed sensor numbers (1..5) in order; the first `installedCount` entries are used.
    bool IsInstalled(int sensorNumber) const;

    std::string name;
    std::array<int, 5> installed{};
    int installedCount = 0;
    uint32_t serialNumber = 0;
    std::string serialText;
    std::string modelCode;
    uint8_t family = kQuintar;
    std::string modelName;
    float firmware = 0.0f;
    std::string firmwareText;
    int batteryType = 0;
    std::string batteryName;
    std::string batteryValue1Text, batteryValue2Text;
    std::string backlightText;
    COleDateTime backlightTime;
    bool operatingBeep = false;
    bool freshAirSetup = false;
    bool sensorsAutoconfigure = false;
    bool askAlternateLanguages = false;
    bool autoCalibration = false;
    bool fullCalibration = false;
};

// Name of a model family code ("Quintar Series" for unknown codes).
const char* FamilyName(int family);

} // namespace vidi
