/*
 * Confirms the instrument, then sends each entry of the record's table and finally the header. A
 * failed entry does not stop the others, but it holds back the header and marks the transfer
 * incomplete. The transfer modes are closed either way.
 */
#include "vidi/rf_set_dlg.h"

#include "vidi/command_catalogue.h"

namespace vidi {

std::array<uint8_t, 16> RFWriteBytes(const CRFDataSingle& entry, int index)
{
    std::array<uint8_t, 16> b{};
    b[0] = 1;
    b[1] = static_cast<uint8_t>(index);
    // Names longer than 8 characters are cut, since the field has a fixed width.
    for (size_t i = 0; i < 8; ++i) b[2 + i] = i < entry.gasTag.size() ? static_cast<uint8_t>(entry.gasTag[i]) : ' ';
    for (size_t j = 0; j < 3; ++j) {
        // A factor of 5.5 becomes 550 and goes out high byte first, as 2 and 38.
        const int v = static_cast<int>(entry.factors[j] * 100);
        b[10 + 2 * j] = static_cast<uint8_t>((v >> 8) & 0xFF);
        b[11 + 2 * j] = static_cast<uint8_t>(v & 0xFF);
    }
    return b;
}

void CRFSetDlg::DoTransfer()
{
    if (!ConfirmInstrument()) { // nothing is written to another instrument
        CloseWhenDone();
        return;
    }
    CRFData& rf = m_record->rf;
    const int count = rf.EntryCount();
    SetProgressRange(count);
    TransferMode(1);
    bool failed = false;
    for (int k = 0; k < count; ++k) {
        const auto bytes = RFWriteBytes(rf.entries[static_cast<size_t>(k)], k);
        if (!SendWrite(cmd::kWriteRF, 16, bytes.data(), 16)) failed = true;
    }
    if (!failed) {
        // In the order the header read delivers them: revision, total, default count.
        const uint8_t header[3] = {static_cast<uint8_t>(rf.revision), static_cast<uint8_t>(rf.totalCount),
                                   static_cast<uint8_t>(rf.defaultCount)};
        if (!SendWrite(cmd::kWriteRFHeader, 3, header, 3)) failed = true;
    }
    if (failed) MarkIncomplete();
    CloseModes();
    CloseWhenDone();
}

} // namespace vidi
