// What a fleet compliance report is made of: the findings the register holds about its
// instruments on a day and in a period. Calibration and downloads are judged on the day of
// the report; bump tests, use and exposure within the period. Plain values: the report
// words them.
#pragma once

#include "exposure/exposure.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::fleet {

class CFleetRegister;

enum class FindingKind {
    CalibrationOverdue, // a sensor's calibration is past due
    CalibrationDue,     // due within the report's days
    NoCalibrationDate,  // a sensor without a known last calibration
    BumpFailed,         // a failed bump test in the period
    UsedWithoutBump,    // a day of use (a session) in the period without any bump test that day
    ExposureOverLimit,  // a shift in the period with a sensor over an exposure limit
    NotDownloaded,      // no download for the report's days
    PartialDownload,    // the newest download did not end
};
constexpr int kFindingKindCount = 8;

struct CFinding {
    FindingKind kind = FindingKind::CalibrationOverdue;
    std::string serialText, name;
    int sensor = 0;                   // 1..5 for the calibration findings
    std::string gas;
    std::optional<int64_t> day;       // the day it concerns (due, use, last download); day number
    std::optional<std::time_t> time;  // the moment it concerns (a bump test)
    int64_t days = 0;                 // days overdue, days left, days since the download
    int64_t count = 0;                // sessions on the day of use
    uint32_t incompleteFlags = 0;     // what the partial download lacked
    exposure::CSensorExposure exposure; // the sensor's results of the shift over a limit
};

struct CComplianceQuery {
    std::time_t now = 0;              // the report's time: "today" is its local date
    std::optional<std::time_t> from;  // period start (inclusive); none: from the first record
    std::optional<std::time_t> to;    // period end (exclusive); none: up to now
    int dueWithinDays = 30;
    int staleDays = 30;               // "not downloaded" from this many days
    int defaultInterval = 180;        // calibration interval when the instrument's option is off
    exposure::CExposureOptions exposure; // how shifts are computed and the limits they are held against
};

struct CCompliance {
    std::string registerName;
    CComplianceQuery query;
    int64_t instruments = 0;
    std::vector<CFinding> findings;   // grouped by kind in the order of FindingKind
};

// Gathers every finding. False with the register's error when a query fails.
bool CollectCompliance(CFleetRegister& reg, const CComplianceQuery& query, CCompliance& out);
// The same on the register at `location` (a file or a postgresql:// URI), opened for it.
bool CollectCompliance(const std::string& location, const CComplianceQuery& query, CCompliance& out, std::string& error);

} // namespace vidi::fleet
