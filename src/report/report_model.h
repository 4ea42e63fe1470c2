// A filed report as data: sections of key-value blocks, tables with heading rows, notes,
// charts (series of points with their axes) and signature lines. The builders of the
// instrument report, the calibration and bump record and the fleet compliance report fill
// it; the text rendering and the one Qt renderer (preview, print, PDF/A) draw it, so every
// form of a report comes from one description.
#pragma once

#include "data/sentrova.h"

#include <ctime>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vidi::report {

// How a value is marked: Alert (red) for what needs action now (overdue, failed, over a
// limit, missing data), Caution (amber) for what needs it soon (due within 30 days).
enum class Mark { None, Caution, Alert };

struct CValue {
    std::string text;
    Mark mark = Mark::None;
    CValue() = default;
    CValue(std::string t, Mark m = Mark::None) : text(std::move(t)), mark(m) {}
    CValue(const char* t, Mark m = Mark::None) : text(t), mark(m) {}
};

// A paragraph of text; notes that need attention carry a mark.
struct CParagraph {
    std::string text;
    Mark mark = Mark::None;
    bool bold = false;
};

// Label and value pairs, one per line.
struct CFields {
    std::vector<std::pair<std::string, CValue>> rows;
    void Add(std::string label, CValue value) { rows.emplace_back(std::move(label), std::move(value)); }
};

enum class Align { Left, Right, Centre };

struct CColumn {
    std::string title;  // the last heading row's text of the column
    double weight = 1;  // share of the table's width
    Align align = Align::Left;
};

// A table: one or more heading rows (repeated on every page the table runs onto), then the
// body rows. A table without rows shows `emptyText` instead.
struct CTable {
    std::vector<CColumn> columns;
    // Heading rows above the column titles (a group heading such as "Alarm set points"),
    // one text per column; the column titles form the last heading row.
    std::vector<std::vector<std::string>> groupHeadings;
    std::vector<std::vector<CValue>> rows;
    std::string emptyText;
    size_t HeadingRowCount() const { return groupHeadings.size() + 1; }
};

// A chart of the readings: x in seconds since 1970, y in the series' units. A point whose
// y is NaN breaks the line.
struct CPoint {
    double x = 0, y = 0;
};
struct CSeriesData {
    std::string name;
    CRgb colour;
    std::vector<CPoint> points;
};
struct CTick {
    double at = 0;
    std::string text;
};
struct CAxisData {
    double min = 0, max = 1;
    std::string title;
    std::vector<CTick> ticks;
};
struct CLevelLine { // a horizontal line at a value (an alarm set point, a limit)
    double value = 0;
    std::string label;
    CRgb colour;
};
struct CChart {
    std::string title;
    CAxisData x, y;
    std::vector<CSeriesData> series;
    std::vector<CLevelLine> levels;
    std::string summary; // one line for the text rendering (counts, range, extremes)
};

// Lines to sign on paper: a label under each line.
struct CSignature {
    std::vector<std::string> labels;
};

using CBlock = std::variant<CParagraph, CFields, CTable, CChart, CSignature>;

struct CSection {
    std::string title;
    std::vector<CBlock> blocks;
    bool newPage = false; // starts on a new page
};

struct CReport {
    std::string title;    // document title (names the instrument or the fleet)
    std::string subject;  // document subject
    std::string author;   // who made it
    std::string heading;  // big heading on the first page
    std::string pageHeader; // top of every page: the instrument or the fleet
    std::time_t generated = 0;
    std::string program;  // "Sentrova Vidi 4.50"
    std::vector<CSection> sections;

    // "Generated 2026-12-01 09:30 by Sentrova Vidi 4.50": the footer's left part.
    std::string GeneratedLine() const;
};

// "Sentrova Vidi 4.50".
std::string ProgramName();

// The time a report is generated at: SOURCE_DATE_EPOCH when it is set (reproducible
// output for archives and tests), else now.
std::time_t ReportTime();

// Who makes the report: the full name of the user's account, else the login name.
std::string ReportAuthor();

} // namespace vidi::report
