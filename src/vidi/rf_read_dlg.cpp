/*
 * Confirms the instrument, then requests the table one entry at a time and decodes each reply into
 * entries. The record supplies the entry count and gets only its loaded flag set, and that only
 * when no entry failed.
 */
#include "vidi/rf_read_dlg.h"

#include "data/format.h"
#include "vidi/command_catalogue.h"

namespace vidi {

void CRFReadDlg::DoTransfer()
{
    if (!ConfirmInstrument()) { // nothing is written to another instrument
        CloseWhenDone();
        return;
    }
    CRFData& rf = m_record->rf;
    TransferMode(1);
    const int count = rf.EntryCount();
    SetProgressRange(count);
    bool failed = false;
    for (int k = 0; k < count; ++k) {
        const uint8_t index = static_cast<uint8_t>(k);
        if (!Send(cmd::kReadRF, 15, &index, 1) || replyClass == 'f' || !replyData) {
            failed = true;
            MarkIncomplete();
            // The entry keeps what it held before, and the remaining ones are still read.
            continue;
        }
        const uint8_t* d = DecoderData();
        CRFEntry& e = entries[static_cast<size_t>(k)];
        e.name.clear();
        for (int i = 1; i <= 8; ++i) e.name += (d[i] >= 0x20 && d[i] < 0x7F) ? static_cast<char>(d[i]) : ' ';
        while (!e.name.empty() && e.name.back() == ' ') e.name.pop_back();
        for (int j = 0; j < 3; ++j) {
            // High byte first, in hundredths: bytes 1 and 44 make 300, a factor of 3.00.
            e.factors[static_cast<size_t>(j)] = (d[9 + 2 * j] * 256 + d[10 + 2 * j]) / 100.0;
            e.texts[static_cast<size_t>(j)] = Format("%0#.2f", e.factors[static_cast<size_t>(j)]);
        }
        e.filled = true;
    }
    if (!failed) rf.loaded = true;
    CloseModes();
    CloseWhenDone();
}

} // namespace vidi
