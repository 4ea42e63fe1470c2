/*
 * Reads limit tables from comma-separated text, finds the row in force for a gas on a given day,
 * and converts between dates and day numbers. LoadLimitTable picks a built-in text or a file and
 * hands it to ParseLimitTable, which returns either a complete table or an error, not a partial
 * table. FindLimit looks gases up by the same GasKey that keyed the rows. Days count from
 * 1970-01-01, so effective dates and local days compare as plain integers.
 */
#include "exposure/limits.h"

#include "exposure/limits_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace vidi::exposure {
namespace {

constexpr std::size_t kMaxTableBytes = 1u << 20;

std::string Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits one line into fields: comma separated, a field may be quoted with '"' (a quote
// inside doubled). False when a quote is not closed.
bool SplitFields(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one: "a ""b""" yields a "b".
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"' && Trim(field).empty()) {
            quoted = wasQuoted = true;
            field.clear();
        } else if (c == ',') {
            fields.push_back(wasQuoted ? field : Trim(field));
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    if (quoted) return false;
    fields.push_back(wasQuoted ? field : Trim(field));
    return true;
}

bool ParseNumber(const std::string& text, std::optional<double>& out)
{
    if (text.empty()) return out.reset(), true;
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The whole text has to be consumed, so "25ppm" fails, and the finite test refuses "inf",
    // which from_chars accepts. Empty text was already taken as no limit, which is not the same as
    // a limit of 0.
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day last, in eras of 400 years or 146097
    // days. For 2000-03-01, era is 5 and yoe, doy and doe are 0, giving 5 x 146097 - 719468 =
    // 11017.
    const int yy = y - (m <= 2);
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(yy - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool ParseDay(const std::string& text, std::optional<int64_t>& out)
{
    if (text.empty()) return out.reset(), true;
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Exactly three conversions are wanted: %c would make a fourth if a character were left after
    // the day.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    if (m < 1 || m > 12 || d < 1 || y < 1900) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    out = DaysFromCivil(y, m, d);
    return true;
}

// The order has to match kColumnNames. kColumns is the count and sizes that array as well as the
// index array in ParseLimitTable.
enum Column { kGas, kTwa, kStel, kCeiling, kUnit, kBody, kSource, kSection, kEffective, kColumns };
constexpr const char* kColumnNames[kColumns] = {"gas", "twa", "stel", "ceiling", "unit", "body", "source", "section", "effective"};

} // namespace

// Takes the leading run of letters and digits in upper case, so "co (ppm)" gives "CO" and "H2S-X"
// gives "H2S". The key is empty when another character than a space comes first.
std::string GasKey(std::string_view gasName)
{
    std::string key;
    std::size_t i = 0;
    while (i < gasName.size() && gasName[i] == ' ') ++i;
    for (; i < gasName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(gasName[i]);
        if (!std::isalnum(c)) break;
        key += static_cast<char>(std::toupper(c));
    }
    return key;
}

// The whole key is compared, so "CO2" does not count as oxygen.
bool IsOxygen(std::string_view gasName) { return GasKey(gasName) == "O2"; }

CLimitTableResult ParseLimitTable(std::string_view text, const std::string& name)
{
    CLimitTableResult result;
    CLimitTable table;
    table.name = name;
    int index[kColumns];
    bool haveHeading = false;
    std::size_t columnCount = 0;
    int lineNumber = 0;
    std::vector<std::string> fields;
    auto fail = [&](const std::string& what) {
        result.error = name + " line " + std::to_string(lineNumber) + ": " + what;
        return result;
    };
    std::size_t at = 0;
    // The test admits at == size, so an empty text, or one ending in a newline, gets a pass with
    // an empty line, where the break below ends the loop.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A UTF-8 byte order mark would otherwise stick to the first column name, and the heading
        // would not match.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        if (!SplitFields(line, fields)) return fail("a quote is not closed");
        if (!haveHeading) {
            // Columns may stand in any order and case, and unknown ones are ignored, though they
            // count towards the fields a row needs. -1 marks a column not yet seen.
            std::fill(std::begin(index), std::end(index), -1);
            for (std::size_t f = 0; f < fields.size(); ++f)
                for (int c = 0; c < kColumns; ++c)
                    if (Lower(fields[f]) == kColumnNames[c]) {
                        if (index[c] >= 0) return fail(std::string("column '") + kColumnNames[c] + "' is named twice");
                        index[c] = static_cast<int>(f);
                    }
            for (int c = 0; c < kColumns; ++c)
                if (index[c] < 0) return fail(std::string("the heading lacks the column '") + kColumnNames[c] + "'");
            columnCount = fields.size();
            haveHeading = true;
            continue;
        }
        if (fields.size() != columnCount)
            return fail("expected " + std::to_string(columnCount) + " fields, found " + std::to_string(fields.size()));
        CLimitRow row;
        row.line = lineNumber;
        row.gas = fields[static_cast<std::size_t>(index[kGas])];
        row.key = GasKey(row.gas);
        if (row.key.empty()) return fail("column 'gas': '" + row.gas + "' is not a gas name");
        for (int c : {kTwa, kStel, kCeiling}) {
            const std::string& f = fields[static_cast<std::size_t>(index[c])];
            std::optional<double>& v = c == kTwa ? row.twa : c == kStel ? row.stel : row.ceiling;
            if (!ParseNumber(f, v)) return fail(std::string("column '") + kColumnNames[c] + "': '" + f + "' is not a limit (a number of 0 or more with '.' decimals)");
        }
        // A limit of 0 counts as given here; three empty fields do not.
        if (!row.twa && !row.stel && !row.ceiling) return fail("gas '" + row.gas + "' has no twa, stel or ceiling");
        row.unit = fields[static_cast<std::size_t>(index[kUnit])];
        if (row.unit.empty()) return fail("column 'unit' is empty");
        row.body = fields[static_cast<std::size_t>(index[kBody])];
        row.source = fields[static_cast<std::size_t>(index[kSource])];
        row.section = fields[static_cast<std::size_t>(index[kSection])];
        const std::string& date = fields[static_cast<std::size_t>(index[kEffective])];
        if (!ParseDay(date, row.effectiveDay)) return fail("column 'effective': '" + date + "' is not a date YYYY-MM-DD");
        table.rows.push_back(std::move(row));
        if (end == text.size()) break;
    }
    if (!haveHeading) {
        result.error = name + ": no heading line (gas,twa,stel,ceiling,unit,body,source,section,effective)";
        return result;
    }
    result.table = std::move(table);
    return result;
}

std::vector<std::string> BuiltInTableNames() { return {"osha", "niosh", "eu"}; }

CLimitTableResult LoadLimitTable(const std::string& nameOrPath)
{
    const std::string lower = Lower(nameOrPath);
    // Built-in names win over files: "OSHA" gives the shipped table, and a file of that name needs
    // a path such as ./osha.
    for (const std::string& builtIn : BuiltInTableNames())
        if (lower == builtIn) return ParseLimitTable(BuiltInLimitText(builtIn), builtIn);
    CLimitTableResult result;
    struct stat st {};
    if (stat(nameOrPath.c_str(), &st) != 0) {
        result.error = nameOrPath + ": no such limit table (the shipped tables are osha, niosh and eu)";
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = nameOrPath + ": not a regular file";
        return result;
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxTableBytes) {
        result.error = nameOrPath + ": larger than 1 MiB, not a limit table";
        return result;
    }
    std::ifstream in(nameOrPath, std::ios::binary);
    if (!in) {
        result.error = nameOrPath + ": cannot be read";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // The file may have grown since stat, so the size is bounded again before parsing.
    if (content.size() > kMaxTableBytes) content.resize(kMaxTableBytes);
    return ParseLimitTable(content, nameOrPath);
}

// The pointers handed back refer to rows inside the table and last no longer than those rows.
// later may be null when the caller does not need it.
const CLimitRow* FindLimit(const CLimitTable& table, std::string_view gasName, int64_t day, const CLimitRow** later)
{
    const std::string key = GasKey(gasName);
    const CLimitRow* best = nullptr;
    const CLimitRow* next = nullptr;
    for (const CLimitRow& row : table.rows) {
        if (row.key != key) continue;
        // With rows dated 100 and 200, day 150 gives the row of 100 and day 200 already the newer
        // one. On day 50 nothing is in force, and later receives the row of 100.
        if (row.effectiveDay && *row.effectiveDay > day) {
            if (!next || *row.effectiveDay < *next->effectiveDay) next = &row;
            continue;
        }
        const int64_t d = row.effectiveDay.value_or(INT64_MIN);
        // An undated row ranks before dated ones, and of two rows with the same day the one
        // further down the table wins.
        if (!best || d >= best->effectiveDay.value_or(INT64_MIN)) best = &row;
    }
    if (later) *later = best ? nullptr : next;
    return best;
}

int64_t LocalDayOf(std::time_t t)
{
    // The day is that of the local time zone, so a time near midnight can fall on another day than
    // in UTC.
    std::tm tm{};
    localtime_r(&t, &tm);
    return DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string DayText(int64_t day)
{
    // Civil from days (proleptic Gregorian).
    day += 719468;
    // Undoes DaysFromCivil: 11017 + 719468 = 730485 is exactly 5 eras, so doe and mp are 0, which
    // gives 2000-03-01. The 146096 makes the division round down for negative days.
    const int64_t era = (day >= 0 ? day : day - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(day - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m % 100, d % 100);
    return text;
}

} // namespace vidi::exposure
