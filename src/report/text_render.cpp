/*
 * Lays out a report as plain text by appending to a single string. RenderText walks the sections
 * and their blocks in order and hands each block to the helper for its type, which writes complete
 * lines. Column arithmetic goes through Width, which counts UTF-8 characters instead of bytes, and
 * Pad and TrimLine add and remove only spaces. Paragraphs, chart summaries and the text of an
 * empty table are wrapped, while field rows and table columns grow with their content.
 */
#include "report/text_render.h"

#include <algorithm>

namespace vidi::report {

namespace {

// The limit for wrapped text, indent included, and the length of the full-width rules.
constexpr size_t kWidth = 96;

// Characters shown of a UTF-8 text (continuation bytes do not count).
size_t Width(const std::string& s)
{
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them. A
    // two-byte letter such as C3 A9 therefore counts once.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Pad(const std::string& s, size_t width, Align align)
{
    const size_t w = Width(s);
    // Text that is too long is returned whole, never cut, so it can push later columns to the
    // right.
    if (w >= width) return s;
    const size_t gap = width - w;
    if (align == Align::Right) return std::string(gap, ' ') + s;
    // An odd gap puts the extra space on the right: a gap of 3 becomes 1 before and 2 after.
    if (align == Align::Centre) return std::string(gap / 2, ' ') + s + std::string(gap - gap / 2, ' ');
    return s + std::string(gap, ' ');
}

void TrimLine(std::string& line)
{
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

// Words of `text` filled into lines of at most `width` characters after `indent`.
void Wrap(std::string& out, const std::string& text, size_t indent, size_t width = kWidth)
{
    std::string line;
    size_t at = 0;
    // `at` may equal the size, which happens for empty text or after a trailing space. That yields
    // an empty word, and the next step moves past the end and stops the loop.
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 1 is the space between words. With indent 2 and 89 characters on the line, a word of
        // 4 just fits in 96 and a word of 5 starts a new line. A word too long for any line gets
        // one of its own, unbroken, since an empty line is not flushed.
        if (!line.empty() && indent + Width(line) + 1 + Width(word) > width) {
            out += std::string(indent, ' ') + line + '\n';
            line.clear();
        }
        // Runs of spaces yield empty words, and skipping them collapses each run to one space.
        if (!word.empty()) line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) out += std::string(indent, ' ') + line + '\n';
}

void Paragraph(std::string& out, const CParagraph& p) { Wrap(out, p.text, 2); }

void Fields(std::string& out, const CFields& f)
{
    // Labels are measured in a first pass so that the values of the block start in the same
    // column.
    size_t labelWidth = 0;
    for (const auto& [label, value] : f.rows) labelWidth = std::max(labelWidth, Width(label));
    for (const auto& [label, value] : f.rows) {
        std::string line = "  " + Pad(label, labelWidth, Align::Left) + "  " + value.text;
        TrimLine(line);
        out += line + '\n';
    }
}

// The lines of a cell's text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // Text with n line feeds gives n + 1 lines, and empty text gives one empty line, so a cell has
    // at least one.
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
    lines.push_back(text.substr(at));
    return lines;
}

void Table(std::string& out, const CTable& t)
{
    const size_t n = t.columns.size();
    // Widths must be complete before anything is written, so headings, titles and rows are all
    // measured first. Rows may be shorter than the column list; cells beyond it are ignored.
    std::vector<size_t> widths(n, 0);
    auto measure = [&](size_t c, const std::string& s) {
        for (const std::string& line : Lines(s)) widths[c] = std::max(widths[c], Width(line));
    };
    for (const auto& row : t.groupHeadings)
        for (size_t c = 0; c < n && c < row.size(); ++c) measure(c, row[c]);
    for (size_t c = 0; c < n; ++c) measure(c, t.columns[c].title);
    for (const auto& row : t.rows)
        for (size_t c = 0; c < n && c < row.size(); ++c) measure(c, row[c].text);
    // One table row: as many lines as its tallest cell.
    auto line = [&](auto text, auto align) {
        std::vector<std::vector<std::string>> cells(n);
        size_t height = 1;
        // Splits each cell and finds the tallest in one step. Shorter cells are filled with blank
        // lines below their text.
        for (size_t c = 0; c < n; ++c) height = std::max(height, (cells[c] = Lines(text(c))).size());
        for (size_t l = 0; l < height; ++l) {
            // This space and the one before each cell make a margin of two, and columns stand two
            // apart. With widths 3 and 5, the cells start at positions 2 and 7.
            std::string s = " ";
            for (size_t c = 0; c < n; ++c)
                s += " " + Pad(l < cells[c].size() ? cells[c][l] : std::string(), widths[c], align(c)) + (c + 1 < n ? " " : "");
            TrimLine(s);
            out += s + '\n';
        }
    };
    for (const auto& row : t.groupHeadings)
        line([&](size_t c) { return c < row.size() ? row[c] : std::string(); }, [](size_t) { return Align::Left; });
    line([&](size_t c) { return t.columns[c].title; }, [&](size_t c) { return t.columns[c].align; });
    line([&](size_t c) { return std::string(widths[c], '-'); }, [](size_t) { return Align::Left; });
    // The headings and the dashes are already written, so an empty table still shows its columns.
    if (t.rows.empty()) {
        Wrap(out, t.emptyText, 2);
        return;
    }
    for (const auto& row : t.rows)
        line([&](size_t c) { return c < row.size() ? row[c].text : std::string(); }, [&](size_t c) { return t.columns[c].align; });
}

void Chart(std::string& out, const CChart& c)
{
    out += "  Chart: " + c.title + '\n';
    Wrap(out, c.summary, 4);
}

void Signature(std::string& out, const CSignature& s)
{
    out += '\n';
    // Both strings grow by the same width for each label, which keeps every label under its own
    // line.
    std::string lines = " ", labels = " ";
    for (const std::string& label : s.labels) {
        // A label longer than 26 characters lengthens its line to match.
        const size_t w = std::max<size_t>(26, Width(label));
        lines += " " + std::string(w, '_') + "  ";
        labels += " " + Pad(label, w, Align::Left) + "  ";
    }
    TrimLine(lines);
    TrimLine(labels);
    out += lines + '\n' + labels + '\n';
}

} // namespace

std::string RenderText(const CReport& report)
{
    std::string out;
    const std::string rule(kWidth, '=');
    out += rule + '\n' + report.heading + '\n' + report.pageHeader + '\n' + rule + '\n';
    for (const CSection& section : report.sections) {
        out += '\n';
        if (!section.title.empty()) out += section.title + '\n' + std::string(Width(section.title), '-') + '\n';
        bool first = true;
        for (const CBlock& block : section.blocks) {
            // Blank lines go between blocks only, so the first one follows the section title
            // directly.
            if (!first) out += '\n';
            first = false;
            std::visit(
                [&](const auto& b) {
                    using T = std::decay_t<decltype(b)>;
                    // The last branch takes whatever type remains as a signature, so a new block
                    // type needs its own branch before it.
                    if constexpr (std::is_same_v<T, CParagraph>) Paragraph(out, b);
                    else if constexpr (std::is_same_v<T, CFields>) Fields(out, b);
                    else if constexpr (std::is_same_v<T, CTable>) Table(out, b);
                    else if constexpr (std::is_same_v<T, CChart>) Chart(out, b);
                    else Signature(out, b);
                },
                block);
        }
    }
    out += '\n' + std::string(kWidth, '-') + '\n' + report.GeneratedLine() + '\n';
    return out;
}

} // namespace vidi::report
