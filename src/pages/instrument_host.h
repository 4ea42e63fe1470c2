// What a page that writes to or reads from the instrument needs of its window besides the
// page host: the link to make transfers on, and the operation frame to run one in
// (auto-detection off, port opened, the transfer window, port closed, auto-detection on).
#pragma once

#include "pages/page_host.h"

namespace vidi {
class CPortManager;
class CThreadDlg;
} // namespace vidi

namespace vidi::pages {

// OtherInstrument: another instrument than the document's answered; nothing was read into
// the document or written to any instrument, and the window has told the user.
enum class RunResult { Done, Failed, PortFailed, OtherInstrument };

class IInstrumentHost {
public:
    virtual ~IInstrumentHost() = default;
    virtual CPortManager& Link() = 0;
    // Runs `transfer` on the document's record in the operation frame. PortFailed when
    // the port would not open (its message was shown), Failed when the transfer did not
    // complete.
    virtual RunResult RunOnInstrument(CThreadDlg& transfer) = 0;
};

// The instrument side of a page host, or nullptr when the window has none.
inline IInstrumentHost* InstrumentHostOf(IPageHost& host) { return dynamic_cast<IInstrumentHost*>(&host); }

} // namespace vidi::pages
