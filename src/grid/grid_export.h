// The text export of a page: every cell from (1,1) to the last row and column, one TAB
// between the cells of a row, CR LF after every row. A line break inside a cell is
// written as one blank and a TAB as a backslash and "t"; a bitmap cell gives its value;
// cells hidden under a covered range give empty fields. A cell a spreadsheet would take as
// a formula ("=1+2", "@SUM(1)") is written with a leading apostrophe (data/spreadsheet_text.h).
#pragma once

#include "grid/grid.h"

#include <cstdio>
#include <string>

namespace vidi::grid {

// Appends the export of `grid` to `out`.
void ExportText(const CGrid& grid, std::string& out);
std::string ExportText(const CGrid& grid);
// Writes the export to an open stream; false when a write failed.
bool ExportText(const CGrid& grid, std::FILE* file);
// Creates (or replaces) `path` with the export; false when it cannot be created or written.
bool ExportTextFile(const CGrid& grid, const std::string& path);

} // namespace vidi::grid
