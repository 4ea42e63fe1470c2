/*
 * Fills rows 1 to 7 of a datalog page with the title picture, the transfer time and the
 * instrument's identity. The caller's column numbers fit the block to pages of different widths.
 * Classes with the Compact layout show other facts in rows 4 to 7, so their captions are written
 * here too; for the other classes only values are written.
 */
#include "views/datalog/datalog_header.h"

#include "data/class_table.h"
#include "data/format.h"
#include "grid/layouts.h"
#include "views/instrument/page_rules.h"

namespace vidi::views {

using grid::CCellStyle;

void WriteDatalogHeader(grid::CGrid& g, const CSentrova& record, const CHeaderColumns& col)
{
    const auto centre = [](CCellStyle& s) {
        s.hAlign = grid::HAlign::Centre;
        s.vAlign = grid::VAlign::Centre;
    };
    g.SetCovered({1, 1, 3, 2});
    g.SetValue(1, 1, grid::kTitleBitmap);
    g.ModifyStyle(1, 1, [&](CCellStyle& s) {
        centre(s);
        s.control = grid::Control::Bitmap;
    });
    for (int r : {4, 5}) {
        g.SetCovered({r, 1, r, 2});
        g.ModifyStyle(r, 1, centre);
    }
    for (int r = 1; r <= 7; ++r) g.SetCovered({r, 3, r, col.labelLast});

    const CGeneralData& gd = record.general;
    g.SetValue(1, col.value, Format("%d", record.instrumentId));
    g.SetValue(2, col.value, TransferDate(record));
    g.SetValue(2, col.time, TransferTime(record));
    g.SetValue(3, col.value, gd.name);
    // The same row means different things in the two branches: the serial number is in row 6 for
    // Compact and in row 5 otherwise.
    if (ClassRow(record).layout == PageLayout::Compact) {
        g.SetValue(4, 1, gd.modelName);
        g.SetValue(4, 3, "Model Number:");
        g.SetValue(4, col.value, gd.modelCode);
        g.SetValue(5, 3, "Firmware Version:");
        g.SetValue(5, col.value, gd.firmwareText);
        g.SetValue(6, 3, "Serial Number:");
        g.SetValue(6, col.value, gd.serialText);
        // Compact has no seventh value, so that row's label is blanked.
        g.SetValue(7, 3, "");
        g.SetValue(7, col.labelLast, "");
    } else {
        g.SetValue(4, col.value, gd.batteryName);
        g.SetValue(5, col.value, gd.serialText);
        g.SetValue(6, col.value, gd.modelCode);
        g.SetValue(7, col.value, gd.firmwareText);
    }
}

} // namespace vidi::views
