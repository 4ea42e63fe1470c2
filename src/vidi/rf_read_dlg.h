// Reads the response factor table of a photo-ionisation instrument.
#pragma once

#include "vidi/thread_dlg.h"

#include <array>
#include <string>

namespace vidi {

struct CRFEntry {
    std::string name;
    std::array<double, 3> factors{};
    std::array<std::string, 3> texts;
    bool filled = false;
};

class CRFReadDlg : public CThreadDlg {
public:
    explicit CRFReadDlg(CPortManager& app) : CThreadDlg(app, 209, "Query Sensor", "Reading PID Response Factors") {}

    std::array<CRFEntry, kMaxRFEntries> entries{};

protected:
    void DoTransfer() override;
};

} // namespace vidi
