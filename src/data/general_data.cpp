/*
 * Decodes the instrument's general replies into the fields and display texts of a record. Each
 * decoder takes the raw bytes of one reply and overwrites only the fields that reply covers, so
 * they can run in any order and again on a later download. The pointers carry no length: the
 * caller must supply as many bytes as the header gives for each reply.
 */
#include "data/general_data.h"

#include "data/byte_order.h"
#include "data/format.h"
#include "data/string_table.h"

#include <cctype>
#include <cstring>

namespace vidi {
namespace {

struct FamilyCode {
    const char code[7];
    uint8_t family;
};

// Compared in this order against the six model bytes as received.
constexpr FamilyCode kFamilyCodes[] = {
    {"DUVANE", kDuvane}, {"BELMOR", kBelmora}, {"ARVEXG", kArvexG},
    {"ARVEXD", kArvex},  {"ARVEXP", kArvex},   {"ARVEX ", kArvex},
};

constexpr const char* kFamilyNames[] = {"Quintar Series", "Arvex", "ArvexG", "Belmora", "Duvane"};

std::string ValueTenths(uint8_t b) { return Format("%0#.2f", b / 10.0); }

} // namespace

const char* FamilyName(int family)
{
    return (family >= 0 && family <= 4) ? kFamilyNames[family] : kFamilyNames[0];
}

// Gives a new record the texts of value 1, "1 minute", before any reply is decoded.
CGeneralData::CGeneralData() { DecodeBacklight(1); }

bool CGeneralData::IsInstalled(int sensorNumber) const
{
    for (int i = 0; i < installedCount; ++i)
        if (installed[static_cast<size_t>(i)] == sensorNumber) return true;
    return false;
}

void CGeneralData::DecodeIdentify(const uint8_t* d)
{
    name.clear();
    // Bytes that are not printable ASCII become blanks, and blanks at the end are then cut.
    for (int i = 0; i < 8; ++i) name += (d[i] >= 0x20 && d[i] <= 0x7E) ? static_cast<char>(d[i]) : ' ';
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();

    installedCount = 0;
    // Bit k stands for sensor k + 1: 0x13 gives sensors 1, 2 and 5 and a count of 3. Entries past
    // the count may be left from an earlier decode.
    for (int k = 0; k < 5; ++k)
        if (d[8] & (1 << k)) installed[static_cast<size_t>(installedCount++)] = k + 1;

    serialNumber = Be24(d + 9);
    serialText = Format("%08d", static_cast<int>(serialNumber));
}

void CGeneralData::DecodeModel(const uint8_t* d)
{
    modelCode.clear();
    for (int i = 0; i < 6; ++i) modelCode += std::isalnum(d[i]) && d[i] < 0x80 ? static_cast<char>(d[i]) : '-';

    family = kQuintar;
    for (const FamilyCode& fc : kFamilyCodes) {
        // Compares the raw bytes, not modelCode, where the blank of "ARVEX " has become '-'.
        // Without a match the family stays kQuintar.
        if (std::memcmp(d, fc.code, 6) == 0) {
            family = fc.family;
            break;
        }
    }
    modelName = kFamilyNames[family];

    firmwareText = Format("%d.%02d", d[6], d[7]);
    // A second byte of 100 or more counts thousandths: 3 and 5 give 3.05, while 3 and 125 give
    // 3.125.
    firmware = d[7] >= 100 ? static_cast<float>(d[6] + d[7] / 1000.0) : static_cast<float>(d[6] + d[7] / 100.0);
}

void CGeneralData::DecodeBattery(const uint8_t* d)
{
    batteryType = d[0];
    // Type 0 matches neither branch and leaves batteryName as it was.
    if (d[0] >= 1 && d[0] <= 8) batteryName = LoadString(ids::kBatteryFirst + d[0] - 1);
    else if (d[0] >= 9) batteryName = LoadString(ids::kBatteryUnknown);
    batteryValue1Text = ValueTenths(d[1]);
    batteryValue2Text = d[2] == 255 ? "N/A" : ValueTenths(d[2]);
}

void CGeneralData::DecodeBacklight(int b)
{
    if (b == 0) {
        backlightText = "OFF";
        backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, 0, 0);
    } else if (b >= 2 && b <= 20) {
        backlightText = Format("%d minutes", b);
        backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, b, 0);
    } else if (b >= 109 && b <= 149) {
        // Seconds are sent with 100 added, so 130 means 30 seconds.
        backlightText = Format("%d seconds", b - 100);
        backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, 0, b - 100);
    } else if (b >= 248 && b <= 255) {
        backlightText = "ON";
        backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, 20, 0);
    } else {
        backlightText = "1 minute";
        backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, 1, 0);
    }
}

void CGeneralData::DecodeGeneralOptions(const uint8_t* d)
{
    // Only the second byte is used. Bits 1 and 2 count as on when clear: 0x03 turns the beep on,
    // fresh air setup off and autoconfigure on.
    const uint8_t b = d[1];
    operatingBeep = b & 0x01;
    freshAirSetup = !(b & 0x02);
    sensorsAutoconfigure = !(b & 0x04);
    askAlternateLanguages = b & 0x08;
    autoCalibration = b & 0x10;
    fullCalibration = b & 0x20;
}

} // namespace vidi
