// What `vidi exposure` and `vidi fleet exposure` share: the exposure options of the
// command line and the two ways of printing a result (a readable table, or CSV rows).
#pragma once

#include "cli/cli.h"
#include "exposure/exposure.h"

#include <optional>
#include <string>

namespace vidi::cli {

struct CExposureChoice {
    exposure::CExposureOptions options;
    exposure::CLimitTable table;
    bool csv = false;
};

// Takes --limits, --twa, --brief-scala, --shift-gap and --csv. False with `problem` set
// for the usage message, or with `unreadable` set when the limit table cannot be used
// (its error printed).
bool TakeExposureOptions(CArgReader& reader, CExposureChoice& choice, std::string& problem, bool& unreadable);

// The CSV heading line.
void PrintExposureCsvHeading();
// One CSV row per shift and sensor; with `overOnly` only the rows over a limit.
void PrintExposureCsv(const exposure::CExposureResult& result, bool overOnly);
// The readable table: a heading per instrument, a block per shift, a row per sensor.
void PrintExposureTable(const exposure::CExposureResult& result, const std::string& instrument, bool overOnly);

} // namespace vidi::cli
