/*
 * Turns a grid into tab-separated lines, to a string or to a file. Each form walks the rows
 * through AppendRow, which asks the grid for the hidden columns and passes the visible values to
 * AppendCell. One `hidden` buffer serves all rows of an export, as HiddenColumns resets it each
 * time.
 */
#include "grid/grid_export.h"

#include "data/spreadsheet_text.h"

#include <vector>

namespace vidi::grid {
namespace {

void AppendCell(const std::string& raw, std::string& out)
{
    const std::string value = SpreadsheetSafe(raw); // a cell a spreadsheet would run stays text
    for (size_t i = 0; i < value.size(); ++i) {
        const char ch = value[i];
        // A raw TAB or line break would split the field or the row. "a\r\nb" becomes "a b", with
        // one blank for the pair.
        if (ch == '\t') {
            out += "\\t";
        } else if (ch == '\r' || ch == '\n') {
            out += ' ';
            if (ch == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i; // CR LF is one break
        } else {
            out += ch;
        }
    }
}

// Cells hidden under a covered range are written as empty fields.
void AppendRow(const CGrid& grid, int r, std::vector<char>& hidden, std::string& out)
{
    grid.HiddenColumns(r, hidden);
    for (int c = 1; c <= grid.ColCount(); ++c) {
        if (c > 1) out += '\t';
        if (!hidden[static_cast<size_t>(c - 1)]) AppendCell(grid.Value(r, c), out);
    }
    out += "\r\n";
}

} // namespace

void ExportText(const CGrid& grid, std::string& out)
{
    std::vector<char> hidden;
    for (int r = 1; r <= grid.RowCount(); ++r) AppendRow(grid, r, hidden, out);
}

std::string ExportText(const CGrid& grid)
{
    std::string out;
    // An estimate of six characters per cell with its TAB, plus CR LF; longer texts just make the
    // string grow.
    out.reserve(static_cast<size_t>(grid.RowCount()) * static_cast<size_t>(grid.ColCount() * 6 + 2));
    ExportText(grid, out);
    return out;
}

bool ExportText(const CGrid& grid, std::FILE* file)
{
    std::string chunk;
    chunk.reserve(1 << 16);
    std::vector<char> hidden;
    for (int r = 1; r <= grid.RowCount(); ++r) {
        AppendRow(grid, r, hidden, chunk);
        // Rows are gathered into blocks of about 64 KB. Writing 512 bytes early lets a usual row
        // fit without growing the buffer, and the last row forces out the remainder.
        if (chunk.size() >= (1 << 16) - 512 || r == grid.RowCount()) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) return false;
            chunk.clear();
        }
    }
    return std::fflush(file) == 0;
}

bool ExportTextFile(const CGrid& grid, const std::string& path)
{
    // Binary mode keeps the CR LF as written; text mode on Windows would add a second CR.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = ExportText(grid, file);
    // fclose comes first so that the file is closed even after a failed write, and its own failure
    // counts too.
    return std::fclose(file) == 0 && ok;
}

} // namespace vidi::grid
