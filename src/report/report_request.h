// What a report command asks for, read from its arguments, so that `vidi` (text and CSV) and
// the `vidi-report` program beside it (PDF) take exactly the same ones:
//   vidi report FILE.qvd [--kind instrument|calibration] [EXPOSURE] --output OUT.pdf|OUT.txt [--page-size A4|Letter]
//   vidi fleet report [--register FILE|URI] [--from DATE] [--to DATE] [--within DAYS] [--stale DAYS]
//                     [--interval DAYS] [EXPOSURE] --output OUT.pdf|OUT.csv|OUT.txt [--page-size A4|Letter]
// EXPOSURE: [--limits osha|niosh|eu|FILE] [--twa 8h|sampled] [--brief-scala] [--shift-gap MINUTES]
#pragma once

#include "report/instrument_report.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::report {

enum class OutputForm { Pdf, Text, Csv, Unknown };
// The form of an output file by its extension (any letter case).
OutputForm OutputFormOf(const std::string& path);

enum class PaperSize { Locale, A4, Letter };

// How exposure is computed: the limit table by name or path, the TWA method, Brief & Scala,
// the shift gap.
struct CExposureArgs {
    std::string limits = "osha";
    exposure::TwaMethod method = exposure::TwaMethod::EightHour;
    bool briefScala = false;
    int shiftGapMinutes = 0;
};
// Loads the limit table and sets the exposure options; false with the table's error (the
// file, line and column of a bad row).
bool ApplyExposureArgs(const CExposureArgs& args, CReportOptions& options, std::string& error);

struct CDocumentReportRequest {
    std::string document;
    ReportKind kind = ReportKind::Instrument;
    CExposureArgs exposure;
    std::string output;
    OutputForm form = OutputForm::Unknown;
    PaperSize paper = PaperSize::Locale;
};

struct CFleetReportRequest {
    std::string registerOption; // empty: VIDI_REGISTER or the default register
    std::optional<std::time_t> from, to;
    int withinDays = 30, staleDays = 30, interval = kDefaultCalibrationInterval;
    CExposureArgs exposure;
    std::string output;
    OutputForm form = OutputForm::Unknown;
    PaperSize paper = PaperSize::Locale;
};

// False with `problem` set when the arguments are wrong.
bool ParseDocumentReport(const std::vector<std::string>& args, CDocumentReportRequest& out, std::string& problem);
bool ParseFleetReport(const std::vector<std::string>& args, CFleetReportRequest& out, std::string& problem);

#define VIDI_EXPOSURE_ARGS "[--limits osha|niosh|eu|FILE] [--twa 8h|sampled] [--brief-scala] [--shift-gap MINUTES]"
constexpr const char* kDocumentReportUsage = "FILE.qvd [--kind instrument|calibration] " VIDI_EXPOSURE_ARGS
                                             " --output OUT.pdf|OUT.txt [--page-size A4|Letter]";
constexpr const char* kFleetReportUsage = "[--from DATE] [--to DATE] [--within DAYS] [--stale DAYS] [--interval DAYS] " VIDI_EXPOSURE_ARGS
                                          " --output OUT.pdf|OUT.csv|OUT.txt [--page-size A4|Letter]";
#undef VIDI_EXPOSURE_ARGS

} // namespace vidi::report
