/*
 * Turns the words of a report command into a request struct, and the request's exposure choices
 * into report options. Both parsers run the same loop: a word walker hands out one option or
 * positional word at a time, and small helpers check each value and write it straight into the
 * request. One shared `problem` string carries the complaint, and its being empty is what success
 * means, so it is cleared first and tested after each option and again after the loop. Parsing
 * keeps the limit table only by name; ApplyExposureArgs is the separate step that loads it.
 */
#include "report/report_request.h"

#include "data/civil_time.h"
#include "exposure/exposure_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vidi::report {

namespace {

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 must arrive
    // as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Walks "--name VALUE" / "--name=VALUE" options and positional words.
class CWords {
public:
    explicit CWords(const std::vector<std::string>& args) : m_args(args) {}
    // The next option (a flag has no value) or positional word.
    bool Next(std::string& name, std::string& value, bool& positional, std::string& problem)
    {
        // False here leaves `problem` alone, while an option without its value returns false with
        // `problem` set. Callers must look at `problem` after the loop to tell the two apart.
        if (m_at >= m_args.size()) return false;
        const std::string& a = m_args[m_at++];
        // Only a leading "--" makes an option; "-x" and an empty word count as positional.
        positional = a.rfind("--", 0) != 0;
        if (positional) {
            value = a;
            return true;
        }
        // The one flag has to be caught before the value logic below, which would otherwise
        // swallow the next word as its value.
        if (a == "--brief-scala") {
            name = a;
            value.clear();
            return true;
        }
        // The first '=' splits, so "--limits=a=b" gives the value "a=b". "--output=" gives an
        // empty value, which is left for the option's own check to judge.
        const size_t eq = a.find('=');
        if (eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            return true;
        }
        name = a;
        if (m_at >= m_args.size()) {
            problem = name + " needs a value";
            return false;
        }
        // The next word is taken whatever it looks like, so "--within -5" reaches Days as "-5" and
        // is refused there with a message about days.
        value = m_args[m_at++];
        return true;
    }

private:
    // A reference, not a copy: the argument vector must outlive the walker.
    const std::vector<std::string>& m_args;
    size_t m_at = 0;
};

bool Paper(const std::string& value, PaperSize& out, std::string& problem)
{
    const std::string v = Lower(value);
    if (v == "a4") out = PaperSize::A4;
    else if (v == "letter") out = PaperSize::Letter;
    else {
        problem = "--page-size takes A4 or Letter";
        return false;
    }
    return true;
}

// Accepts 0 to 100000 and leaves `out` unchanged on failure.
bool Days(const std::string& name, const std::string& value, int& out, std::string& problem)
{
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "30d" leaves `*end` at 'd' and is
    // refused. Empty text would pass as 0 without its own test. A number too large for long comes
    // back as LONG_MAX and fails the upper bound, so the cast below loses nothing.
    if (value.empty() || *end || v < 0 || v > 100000) {
        problem = name + " takes a number of days";
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Takes an exposure option; false when `name` is not one (or `problem` says what is wrong).
bool ExposureOption(const std::string& name, const std::string& value, CExposureArgs& out, std::string& problem)
{
    if (name == "--limits") {
        out.limits = value;
    } else if (name == "--twa") {
        const std::optional<exposure::TwaMethod> method = exposure::ParseMethod(value);
        // A bad value still ends in true, because the name was recognised. The parsers answer
        // false with "unknown option", which would overwrite this message.
        if (!method) problem = "--twa takes 8h or sampled";
        else out.method = *method;
    } else if (name == "--brief-scala") {
        out.briefScala = true;
    } else if (name == "--shift-gap") {
        char* end = nullptr;
        const long minutes = std::strtol(value.c_str(), &end, 10);
        // The lower bound is 1, so the default of 0 in CExposureArgs stands only when the option
        // is not given.
        if (value.empty() || *end || minutes < 1 || minutes > 100000) problem = "--shift-gap takes a number of minutes";
        else out.shiftGapMinutes = static_cast<int>(minutes);
    } else {
        return false;
    }
    return true;
}

// Stores the path and its form before judging them, so a refused path stays in the request.
// Unknown is in neither caller's list, which is how a missing or foreign extension fails.
bool Output(const std::string& value, std::string& output, OutputForm& form, std::initializer_list<OutputForm> allowed)
{
    output = value;
    form = OutputFormOf(value);
    return std::find(allowed.begin(), allowed.end(), form) != allowed.end();
}

} // namespace

bool ApplyExposureArgs(const CExposureArgs& args, CReportOptions& options, std::string& error)
{
    exposure::CLimitTableResult loaded = exposure::LoadLimitTable(args.limits);
    // Nothing has been written to `options` yet, so a failed load leaves it as it was.
    if (!loaded.table) {
        error = loaded.error;
        return false;
    }
    options.limits = std::move(*loaded.table);
    options.twaMethod = args.method;
    options.briefScala = args.briefScala;
    options.shiftGapMinutes = args.shiftGapMinutes;
    return true;
}

OutputForm OutputFormOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "out.d/report" has its last dot at 3
    // and its slash at 5, so the form is Unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return OutputForm::Unknown;
    const std::string ext = Lower(path.substr(dot + 1));
    if (ext == "pdf") return OutputForm::Pdf;
    if (ext == "txt") return OutputForm::Text;
    if (ext == "csv") return OutputForm::Csv;
    return OutputForm::Unknown;
}

bool ParseDocumentReport(const std::vector<std::string>& args, CDocumentReportRequest& out, std::string& problem)
{
    // Starting from the defaults keeps values of an earlier parse out. After a failure `out` holds
    // whatever was read up to that point.
    out = {};
    problem.clear();
    CWords words(args);
    std::string name, value;
    bool positional = false;
    while (words.Next(name, value, positional, problem)) {
        if (positional) {
            // A second document is refused, whereas a repeated option just overwrites the earlier
            // value.
            if (!out.document.empty()) {
                problem = "expected one document";
                return false;
            }
            out.document = value;
        } else if (name == "--kind") {
            if (value == "instrument") out.kind = ReportKind::Instrument;
            else if (value == "calibration") out.kind = ReportKind::Calibration;
            else {
                problem = "--kind takes instrument or calibration";
                return false;
            }
        } else if (name == "--output") {
            if (!Output(value, out.output, out.form, {OutputForm::Pdf, OutputForm::Text})) {
                problem = "the output must end in .pdf or .txt";
                return false;
            }
        } else if (name == "--page-size") {
            if (!Paper(value, out.paper, problem)) return false;
        } else if (!ExposureOption(name, value, out.exposure, problem)) {
            problem = "unknown option " + name;
            return false;
        }
        // Catches an exposure option that was recognised but had a bad value.
        if (!problem.empty()) return false;
    }
    if (!problem.empty()) return false;
    if (out.document.empty()) problem = "expected one document";
    else if (out.output.empty()) problem = "--output is required";
    return problem.empty();
}

bool ParseFleetReport(const std::vector<std::string>& args, CFleetReportRequest& out, std::string& problem)
{
    out = {};
    problem.clear();
    CWords words(args);
    std::string name, value;
    bool positional = false;
    while (words.Next(name, value, positional, problem)) {
        if (positional) {
            problem = "unexpected argument " + value;
            return false;
        }
        if (name == "--register") {
            out.registerOption = value;
        } else if (name == "--from" || name == "--to") {
            // The second argument is true for the upper bound, so the two ends of the period can
            // be read differently.
            const std::optional<std::time_t> t = ParseTimeBound(value, name == "--to");
            if (!t) {
                problem = name + " takes a date (2026-03-01) or a time (2026-03-01T08:00)";
                return false;
            }
            (name == "--from" ? out.from : out.to) = t;
        } else if (name == "--within" || name == "--stale" || name == "--interval") {
            // Picks the field by reference, so the three options share one check and Days writes
            // directly into the request.
            int& days = name == "--within" ? out.withinDays : name == "--stale" ? out.staleDays : out.interval;
            if (!Days(name, value, days, problem)) return false;
        } else if (name == "--output") {
            if (!Output(value, out.output, out.form, {OutputForm::Pdf, OutputForm::Text, OutputForm::Csv})) {
                problem = "the output must end in .pdf, .csv or .txt";
                return false;
            }
        } else if (name == "--page-size") {
            if (!Paper(value, out.paper, problem)) return false;
        } else if (!ExposureOption(name, value, out.exposure, problem)) {
            problem = "unknown option " + name;
            return false;
        }
        if (!problem.empty()) return false;
    }
    if (!problem.empty()) return false;
    // Compared after the loop, so the order of the two options does not matter. Equal bounds are
    // refused too, and one bound alone is fine.
    if (out.from && out.to && *out.to <= *out.from) problem = "--to must come after --from";
    else if (out.output.empty()) problem = "--output is required";
    return problem.empty();
}

} // namespace vidi::report
