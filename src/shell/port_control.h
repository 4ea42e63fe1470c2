// The application's serial port as the shell sees it: open (optionally searching COM 1 to
// COM 4), close, and the text of a failure. The instrument link supplies the real port; the
// device check here only proves that the device can be opened.
#pragma once

#include <array>
#include <string>

namespace vidi::shell {

struct CPortOpenResult {
    bool ok = false;
    int port = 0;  // the port that opened (the search may end on another one)
    int error = 0; // system error number of the last failed attempt
};

class IPortControl {
public:
    virtual ~IPortControl() = default;
    // Opens COM `port` (device path `devices[port-1]`); when that fails and `tryAll` is on,
    // tries COM 1 to COM 4 in turn and keeps the first that opens.
    virtual CPortOpenResult OpenPort(int port, bool tryAll, const std::array<std::string, 4>& devices) = 0;
    virtual void ClosePort() = 0;
    virtual bool IsOpen() const = 0;
};

// Opens the device read/write without becoming its controlling terminal and keeps it open
// until ClosePort. No line settings are made.
class CDevicePortControl : public IPortControl {
public:
    ~CDevicePortControl() override;
    CPortOpenResult OpenPort(int port, bool tryAll, const std::array<std::string, 4>& devices) override;
    void ClosePort() override;
    bool IsOpen() const override { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// "Unable to open COM Port %d. Error code: %d", or with the search on
// "Unable to open a COM Port (Attempted COM 1 through COM 4). Error code: %d".
std::string PortErrorText(const CPortOpenResult& result, int port, bool tryAll);

} // namespace vidi::shell
