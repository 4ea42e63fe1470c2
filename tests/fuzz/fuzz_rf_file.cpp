// Any bytes as a response factor text file pasted into the Duvane alarm page, then the
// "Update RFs" reading of the grid. Whatever the file holds, neither may crash or write
// outside the record's table, and the grid's own file must read back to the same cells.
#include "views/alarm_chart/rf_grid.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vidi::CSentrova record;
    record.instrumentClass = 'D';
    record.general.family = vidi::kDuvane;
    record.rf.loaded = true;
    vidi::views::CAlarmPage page = vidi::views::BuildAlarmPage(record, vidi::views::kAccessExpert);
    vidi::views::PasteRFText(page.grid, std::string(reinterpret_cast<const char*>(data), size));
    if (!vidi::views::ReadRFGrid(page.grid, record)) return 0;
    if (record.rf.totalCount > vidi::kMaxRFEntries || record.rf.defaultCount > record.rf.totalCount) std::abort();
    // Writing the grid's file and reading it back leaves the grid unchanged.
    const std::string text = vidi::views::RFFileText(page.grid);
    vidi::grid::CGrid again = page.grid;
    vidi::views::PasteRFText(again, text);
    if (vidi::views::RFFileText(again) != text) std::abort();
    return 0;
}
