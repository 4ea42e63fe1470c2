// What an instrument's reply class and model family decide, as one table: one row per
// class, with rows of their own for the families that change what the class does. Every
// model-dependent rule of the program asks this table rather than comparing class
// characters; only the table knows them.
#pragma once

#include <cstdint>
#include <span>

namespace vidi {

class CSentrova;

// How a general information download asks for one reply.
enum class ReplyStep : uint8_t {
    Once,      // one request, no payload
    PerSensor, // one request per installed sensor, the sensor number as payload
    SetClock,  // the instrument's clock is set to the PC's (no copy of the reply is kept)
};

// One step of the general information download after identify (0x0111) and model (0x0103).
struct CGeneralReply {
    uint16_t code;
    ReplyStep step;
    const char* what; // what the reply brings, as a note about missing replies names it
};

// The alarm values a gas allows on an instrument of a class (gas names compared without
// regard to case); the range the cell accepts and its tooltip say the same.
struct CGasRange {
    const char* gas;
    double low, high;
    int decimals; // the tooltip's decimals (0 or 1)
};

// The layout of the pages' header and sensor rows.
enum class PageLayout : uint8_t {
    Full,    // battery block; part and serial numbers, sensor dates and service time; pressure readings
    Compact, // model, firmware and serial in the header; zero and calibration dates only
};

// The options form of the Options page.
enum class OptionsForm : uint8_t { Full, Short };

// A write of the instrument options transfer that only some classes are sent.
enum class OptionWrite : uint8_t { DisplayOptions, GeneralOptions, Backlight, CalibrationDue };

constexpr int kAnyFamily = -1;

struct CClassRow {
    char instrumentClass;    // the row's class; '\0' for every class the program does not know
    int family = kAnyFamily; // the row's model family; kAnyFamily: every family without a row of its own

    // Sensors and logs
    int sensorSlots = 5;            // the sensor slots pages and alarm rules walk
    bool fifthSensor = false;       // the general information page numbers a fifth sensor
    bool periodicLog = true;        // the instrument keeps a periodic datalog
    bool responseFactors = false;   // the instrument holds a response factor table (alarm page with factors)

    // Pages
    PageLayout layout = PageLayout::Full;
    bool optionFlags = true;          // the general information page shows the option flags
    bool alarmHours = false;          // total time in alarm is a row of the general information page
    bool instrumentLifeHeader = false;// the session page heads each session with the instrument life
    bool oxygenByGasName = false;     // the periodic page's oxygen sensor is the one named "O2" (else slot 1)
    bool shortChartLayout = false;    // the Charts page uses "CHARTO_OGL" (4 sensor cells)
    bool pressureChart = false;       // atmospheric readings carry pressure, charted beside the temperature
    bool sensorDetails = false;       // the download reads part and serial numbers and manufacture dates
    bool chartShowsId = false;        // the Charts page header shows the instrument ID after the name
    bool serialOnSensorChart = false; // a single-sensor chart shows the serial number

    // Alarms
    bool outputRow = false;         // the alarm page has the row of output switches
    bool outputSwitches = false;    // alarm writes send the output switches; reading defaults turns them on
    bool fixedAlarmFlags = false;   // alarm type, enable and latch are fixed by the instrument
    bool alarmTypeTooltip = true;   // an expert's alarm type cell says "Select type from list"
    double firstSensorHigh = 0;     // 0: the usual upper limit of alarm values; else this for the first
                                    // sensor and the full scale for the others
    double fifthSensorHighRF = 0;   // upper limit of the fifth sensor's alarm values with response factors (0: usual)
    std::span<const CGasRange> gasRanges = {}; // alarm value ranges of the gases the class knows (without response factors)
    // A gas not in gasRanges: the tooltip gives this range while the cell accepts 0 up to the
    // usual upper limit; nullptr: the tooltip gives the accepted range.
    const CGasRange* otherGasTooltip = nullptr;

    // Options
    OptionsForm optionsForm = OptionsForm::Short;
    bool optionsAsNewFirmware = false; // option rules of firmware 3.0 and later whatever the firmware
    bool singleGasOptions = false;     // the options the instrument fixes are disabled; TWA and STEL follow the gas
    bool fixedIdAndLog = false;        // ID, clock, interval, average and periodic clearing cannot be set
    std::span<const OptionWrite> optionWrites = {}; // in the order the options write sends them

    // Link
    std::span<const CGeneralReply> generalReplies = {}; // in the order the download asks for them
    float minimumFirmware = 0.0f;                  // a new connection refuses older firmware (0: any)
};

// The row for a class and model family; an unknown class gets the row of '\0'.
const CClassRow& ClassRow(char instrumentClass, int family);
// The row of the record's class and family.
const CClassRow& ClassRow(const CSentrova& record);
// The row of a class the program does not know: only what every class has.
const CClassRow& UnknownClassRow();
// Every row, in table order.
std::span<const CClassRow> ClassRows();

// Whether the class is one the program knows (a reply of another class is not validated).
bool IsKnownClass(char instrumentClass);

// Whether the options write of the row sends `write`.
bool SendsOptionWrite(const CClassRow& row, OptionWrite write);

} // namespace vidi
