/*
 * Moves the response factor table between a record, the page's grid and a tab separated text.
 * FillRFGrid lays the entries out in two blocks and ReadRFGrid collects them again with the same
 * row arithmetic, so a change of order or position in one must be made in the other. RFFileText
 * and PasteRFText work on the grid alone: pasted values reach a record only when ReadRFGrid runs
 * afterwards. The counts in row 30 tell ReadRFGrid where the factory block starts, which is why
 * they travel in the text with the entries.
 */
#include "views/alarm_chart/rf_grid.h"

#include "data/format.h"
#include "document/atomic_file.h"
#include "settings/rf_rules.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace vidi::views {

using grid::CCellStyle;
using grid::Control;

namespace {

constexpr int kMaxPasteLines = 1000;

// Sets the same six attributes whatever the cell was before. A row can pass from one block to the
// other between fills (row 51 is a user row once there are 14 user entries), and nothing of these
// may linger from its earlier use.
void Style(grid::CGrid& g, int r, int c, Control control, bool enabled, bool bold, const std::string& tooltip)
{
    g.ModifyStyle(r, c, [&](CCellStyle& s) {
        s.control = control;
        s.enabled = enabled;
        s.readOnly = !enabled;
        s.bold = bold;
        s.hAlign = grid::HAlign::Centre;
        s.tooltip = tooltip;
    });
}

void WriteEntry(grid::CGrid& g, int r, const CRFDataSingle& e)
{
    g.SetValue(r, 2, e.gasTag);
    for (int lamp = 0; lamp < 3; ++lamp) g.SetValue(r, 3 + lamp, e.factorTexts[static_cast<size_t>(lamp)]);
}

void ReadEntry(const grid::CGrid& g, int r, CRFDataSingle& e)
{
    e.gasTag = g.Value(r, 2);
    for (size_t lamp = 0; lamp < 3; ++lamp) {
        e.factorTexts[lamp] = g.Value(r, 3 + static_cast<int>(lamp));
        // Text that does not start with a number gives 0, and anything after a number is ignored:
        // "0.5x" reads as 0.5. The value has float precision although it is kept as a double.
        e.factors[lamp] = static_cast<double>(std::strtof(e.factorTexts[lamp].c_str(), nullptr));
    }
}

// Puts the factory block's two header rows above its first row (the layout has them at
// rows 49 and 50, where they stay unless many user entries push the block down).
void PlaceFactoryHeader(grid::CGrid& g, int factoryFirst)
{
    const int header = factoryFirst - 2;
    if (header == kRFFactoryFirstRow - 2) return;
    static const char* const kHeader[2][5] = {{"Factory", "Gas Tag", "9.8 Bulb RF", "10.6 Bulb RF", "11.7 Bulb RF"},
                                              {"Defaults", "", "", "", ""}};
    for (int i = 0; i < 2; ++i)
        for (int c = 1; c <= 5; ++c) {
            // Only a caption still in its old place is cleared. With 12 user entries the header
            // moves down by one row: "Factory" is written to row 50 first, and the comparison with
            // "Defaults" then keeps the second pass from wiping it.
            if (g.Value(kRFFactoryFirstRow - 2 + i, c) == kHeader[i][c - 1]) g.SetValue(kRFFactoryFirstRow - 2 + i, c, "");
            g.SetValue(header + i, c, kHeader[i][c - 1]);
            g.ModifyStyle(header + i, c, [](CCellStyle& s) { s.bold = true; });
        }
}

// Accepts a leading decimal number from 0 to kMaxRFEntries and leaves `out` alone on failure.
// Empty text fails because strtol consumes nothing; a number too big for a long is saturated and
// fails the range check.
bool ParseCount(const std::string& text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || v < 0 || v > kMaxRFEntries) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

// Each button covers two rows and two columns, so the test must match the ranges that
// WriteRFButtons merges: the one at row 37 owns rows 37 and 38 in columns 7 and 8.
bool IsRFButtonCell(int r, int c)
{
    if (c != kRFButtonColumn && c != kRFButtonColumn + 1) return false;
    for (int row : {kRFReadInstrumentRow, kRFReadFileRow, kRFWriteFileRow, kRFUpdateRow})
        if (r == row || r == row + 1) return true;
    return false;
}

namespace {

// A block's note cell: the gas tag column of its first row.
bool IsNoteCell(const grid::CGrid& g, int r, int c)
{
    return c == 2 && (r == kRFUserFirstRow || r == kRFFactoryFirstRow) && g.Value(r, c) == kRFNotRead;
}

void ShowNotRead(grid::CGrid& g, bool notRead)
{
    for (int r : {kRFUserFirstRow, kRFFactoryFirstRow}) {
        if (notRead) {
            g.SetValue(r, 2, kRFNotRead);
            g.ModifyStyle(r, 2, [](CCellStyle& s) {
                s.italic = true;
                s.textColour = {110, 110, 110};
            });
        } else if (g.Value(r, 2) == kRFNotRead) {
            g.SetValue(r, 2, "");
            // Style does not touch slant or text colour, so both are reset here; otherwise the
            // first entry of a block would inherit the note's grey italics.
            g.ModifyStyle(r, 2, [](CCellStyle& s) {
                s.italic = false;
                s.textColour = {};
            });
        }
    }
}

} // namespace

// Up to 11 user entries leave the block at row 51. With 14, the users fill rows 38 to 51, the
// header takes 52 and 53, and the factory entries start at 54.
int RFFactoryFirstRow(int userCount)
{
    return kRFFactoryFirstRow + std::max(0, userCount - kRFUserRoom);
}

void WriteRFButtons(CAlarmPage& page)
{
    grid::CGrid& g = page.grid;
    const struct {
        int row;
        const char* caption;
    } buttons[] = {{kRFReadInstrumentRow, "Read RFs from Instrument"},
                   {kRFReadFileRow, "Read RFs from File"},
                   {kRFWriteFileRow, "Write RFs to File"},
                   {kRFUpdateRow, "Update RFs to Instrument"}};
    for (const auto& b : buttons) {
        g.SetCovered({b.row, kRFButtonColumn, b.row + 1, kRFButtonColumn + 1});
        g.SetValue(b.row, kRFButtonColumn, b.caption);
        Style(g, b.row, kRFButtonColumn, Control::PushButton, true, false, {});
    }
}

// In `entries` the factory defaults come first and the user entries follow; each block is shown
// backwards. With 3 defaults of 5 in total, rows 51 to 53 show entries 2, 1, 0 and rows 38 and 39
// show entries 4 and 3.
void FillRFGrid(CAlarmPage& page, const CSentrova& rec, const CRFEntries& entries)
{
    grid::CGrid& g = page.grid;
    const CRFData& rf = rec.rf;
    g.SetValue(kRFCountRow, 4, Format("%d", rf.revision));
    g.SetValue(kRFCountRow, 6, Format("%d", rf.defaultCount));
    g.SetValue(kRFCountRow, 8, Format("%d", rf.totalCount - rf.defaultCount));
    for (int c : {4, 6, 8}) Style(g, kRFCountRow, c, Control::StaticText, false, true, {});
    ShowNotRead(g, !rf.loaded);
    if (!rf.loaded) return;

    // The total is limited first because it is the upper bound for the defaults. The user count
    // can then not be negative and every index stays inside `entries`: a total of 5 with 7
    // defaults is laid out as 5 factory rows and no user rows.
    const int total = std::clamp(rf.totalCount, 0, kMaxRFEntries);
    const int defaults = std::clamp(rf.defaultCount, 0, total);
    const int factoryFirst = RFFactoryFirstRow(total - defaults);
    PlaceFactoryHeader(g, factoryFirst);
    int r = factoryFirst;
    for (int i = defaults - 1; i >= 0; --i, ++r) {
        WriteEntry(g, r, entries[static_cast<size_t>(i)]);
        Style(g, r, 2, Control::StaticText, false, false, {});
        for (int c = 3; c <= 5; ++c) Style(g, r, c, Control::StaticText, false, true, {});
    }
    const std::string factorTip = Format("Enter a value between %0#.2f and %0#.2f", 0.0, settings::kUserFactorHigh);
    r = kRFUserFirstRow;
    for (int i = total - 1; i >= defaults; --i, ++r) {
        WriteEntry(g, r, entries[static_cast<size_t>(i)]);
        Style(g, r, 2, Control::Edit, true, false, "Enter an 8 character name");
        for (int c = 3; c <= 5; ++c) Style(g, r, c, Control::NumericEdit, true, false, factorTip);
        page.edit.SetRowRange(r, 0, settings::kUserFactorHigh, settings::kFactorResolution);
    }
}

// Every check comes before the first assignment, so a refused grid leaves the record unchanged. An
// unreadable revision is no reason to refuse; it becomes 0.
bool ReadRFGrid(const grid::CGrid& g, CSentrova& rec)
{
    CRFData& rf = rec.rf;
    if (!rf.loaded) return false;
    int revision = 0, defaults = 0, users = 0;
    const std::string revisionText = g.Value(kRFCountRow, 4);
    if (!ParseCount(g.Value(kRFCountRow, 6), defaults) || !ParseCount(g.Value(kRFCountRow, 8), users)) return false;
    // Each count has passed its own limit, but the two together can still exceed the entry array.
    if (defaults + users > kMaxRFEntries) return false;
    revision = std::atoi(revisionText.c_str());
    rf.revision = revision;
    rf.defaultCount = defaults;
    rf.totalCount = defaults + users;
    // The block is located by the user count just read from the grid, not by the record's old one,
    // since a pasted table may have a different number of user entries.
    int r = RFFactoryFirstRow(users);
    for (int i = defaults - 1; i >= 0; --i, ++r) ReadEntry(g, r, rf.entries[static_cast<size_t>(i)]);
    r = kRFUserFirstRow;
    for (int i = rf.totalCount - 1; i >= defaults; --i, ++r) ReadEntry(g, r, rf.entries[static_cast<size_t>(i)]);
    return true;
}

std::string RFFileText(const grid::CGrid& g)
{
    std::string out;
    const int last = std::max(kRFFileLastRow, g.RowCount());
    for (int r = kRFFileFirstRow; r <= last; ++r) {
        for (int c = 1; c <= kRFFileColumns; ++c) {
            // The separator is written before the cell is tested, so a skipped button or note
            // still takes up its field and later columns stay aligned.
            if (c > 1) out += '\t';
            if (IsRFButtonCell(r, c) || IsNoteCell(g, r, c)) continue;
            for (char ch : g.Value(r, c)) {
                if (ch == '\t') out += "\\t";
                else if (ch == '\n') out += "\\n";
                else if (ch == '\r') out += "\\r";
                else out += ch;
            }
        }
        out += "\r\n";
    }
    return out;
}

bool WriteRFFile(const grid::CGrid& g, const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string text = RFFileText(g);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a write error that shows only then is included in
    // the result.
    file.close();
    return !file.fail();
}

void PasteRFText(grid::CGrid& g, const std::string& text)
{
    const auto unescape = [](const std::string& field) {
        std::string out;
        for (size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && i + 1 < field.size() && (field[i + 1] == 't' || field[i + 1] == 'n' || field[i + 1] == 'r')) {
                out += field[i + 1] == 't' ? '\t' : field[i + 1] == 'n' ? '\n' : '\r';
                ++i;
            } else {
                out += field[i];
            }
        }
        return out;
    };
    size_t pos = 0;
    int r = kRFFileFirstRow;
    // The line limit bounds how far a long text can reach: the last row filled is 1029.
    while (pos < text.size() && r < kRFFileFirstRow + kMaxPasteLines) {
        size_t end = text.find('\n', pos);
        // A last line without a line feed is still taken, and because the carriage return is
        // optional, files with bare line feeds paste equally well.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t fieldStart = 0;
        for (int c = 1; c <= kRFFileColumns; ++c) {
            const size_t tab = line.find('\t', fieldStart);
            // After a trailing tab fieldStart equals the line's length, which substr allows,
            // giving an empty field. A line with fewer than 8 fields leaves the remaining cells of
            // its row as they were.
            const std::string field = line.substr(fieldStart, tab == std::string::npos ? std::string::npos : tab - fieldStart);
            if (!IsRFButtonCell(r, c)) g.SetValue(r, c, unescape(field));
            if (tab == std::string::npos) break;
            fieldStart = tab + 1;
        }
        pos = end + 1;
        ++r;
    }
}

bool ReadRFFile(grid::CGrid& g, const std::string& path, std::string* reason)
{
    std::vector<uint8_t> bytes;
    std::string why;
    // The whole file is in memory before the first cell changes, so a failed read leaves the grid
    // as it was.
    if (!ReadRegularFile(path, kMaxRFFileSize, bytes, why)) {
        if (reason) *reason = why;
        return false;
    }
    PasteRFText(g, std::string(bytes.begin(), bytes.end()));
    return true;
}

} // namespace vidi::views
