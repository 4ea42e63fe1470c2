// Writes the response factor table of a photo-ionisation instrument, then its header.
#pragma once

#include "vidi/thread_dlg.h"

#include <array>

namespace vidi {

class CRFSetDlg : public CThreadDlg {
public:
    explicit CRFSetDlg(CPortManager& app) : CThreadDlg(app, 210, "RF Update", "Updating RF Values") {}

protected:
    void DoTransfer() override;
};

// 0x011F payload of entry `index`: 1, index, name padded to 8, three factors x 100.
std::array<uint8_t, 16> RFWriteBytes(const CRFDataSingle& entry, int index);

} // namespace vidi
