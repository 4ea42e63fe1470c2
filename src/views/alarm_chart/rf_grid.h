// The response factor part of the Duvane family's alarm page: revision and counts in
// row 30, user entries from row 38 and factory entries from row 51 (each block the last
// entry first), the buttons, and the text file the table is saved to and read from.
#pragma once

#include "data/sentrova.h"
#include "views/alarm_chart/alarm_grid.h"

#include <array>
#include <string>
#include <vector>

namespace vidi::views {

constexpr int kRFCountRow = 30;
constexpr int kRFUserFirstRow = 38;
constexpr int kRFUserRoom = 11; // user rows (38-48) above the factory block's header rows
constexpr int kRFFactoryFirstRow = 51;
constexpr int kRFFileFirstRow = 30, kRFFileLastRow = 151, kRFFileColumns = 8;

// Button rows in column 7.
constexpr int kRFReadInstrumentRow = 37, kRFReadFileRow = 40, kRFWriteFileRow = 43, kRFUpdateRow = 46;
constexpr int kRFButtonColumn = 7;
// Whether (r, c) is one of the four buttons (their captions are no part of the table).
bool IsRFButtonCell(int r, int c);

// What the user and factory blocks say while the table has not been read from the
// instrument (the counts of row 30 come with the general information).
constexpr const char* kRFNotRead = "not read yet";

using CRFEntries = std::array<CRFDataSingle, kMaxRFEntries>;

// First row of the factory block: row 51, moved down when more than 11 user entries
// would reach its two header rows (49, 50), which then move with it.
int RFFactoryFirstRow(int userCount);

void WriteRFButtons(CAlarmPage& page);
// Row 30's numbers from the record; when the record's RF table is loaded, the entries,
// else kRFNotRead in the first row of each block.
void FillRFGrid(CAlarmPage& page, const CSentrova& record, const CRFEntries& entries);
// "Update RFs": copies revision, counts and entries from the grid into the record. Does
// nothing and returns false when the table is not loaded or the counts in row 30 do not
// describe a table of at most 200 entries.
bool ReadRFGrid(const grid::CGrid& grid, CSentrova& record);

// The text file: the cells of rows 30 to 151 (or the last RF row), columns 1-8, TAB
// separated, CR LF after each line. TAB, LF and CR inside a cell are written as \t, \n, \r.
// The buttons' captions and the "not read yet" notes are no part of the table: their
// fields stay empty.
std::string RFFileText(const grid::CGrid& grid);
bool WriteRFFile(const grid::CGrid& grid, const std::string& path);
// Pastes a file's text into the grid from (30, 1): fields fill columns 1-8, lines rows.
// The buttons keep their captions.
void PasteRFText(grid::CGrid& grid, const std::string& text);
// The largest response factor file read: far above what WriteRFFile writes (at most a few
// hundred lines of 8 short cells) and above the 1000 lines a paste takes.
constexpr size_t kMaxRFFileSize = 1u << 20;
// Reads a regular file of at most kMaxRFFileSize bytes and pastes it. A directory, device,
// FIFO or larger file is refused before it is read; false with the system's reason in
// `reason` (when given) if the file cannot be read.
bool ReadRFFile(grid::CGrid& grid, const std::string& path, std::string* reason = nullptr);

} // namespace vidi::views
