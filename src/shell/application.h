// What the windows and the application's parts may ask of the application object itself:
// the settings, the message boxes, the main window, the page widgets, the fleet register,
// the options dialog and the Dock window's settings.
#pragma once

#include "shell/dock_settings.h"
#include "shell/settings.h"

#include <QString>

namespace vidi {
class IMessages;
namespace pages {
class IPageFactory;
}
} // namespace vidi

namespace vidi::shell {

class CFleetRecorder;
class IMainWindow;

class IApplication {
public:
    virtual ~IApplication() = default;

    virtual CSettings& Settings() = 0;
    // The message boxes; after a quit signal, answers that ask no one.
    virtual IMessages& Messages() = 0;
    // The main window once it is made (nullptr before and while the program ends).
    virtual IMainWindow* MainWindow() const = 0;
    virtual pages::IPageFactory& Pages() = 0;
    virtual CFleetRecorder& FleetRecorder() = 0;
    // The simulated instrument of `--demo` runs: nothing of it goes into the register or
    // the settings store.
    virtual bool DemoRunning() const = 0;
    // A quit signal is being handled: no window may open any more.
    virtual bool QuittingBySignal() const = 0;
    // Tools, General Options (the dialog, then the values chosen applied).
    virtual void OnGeneralOptions() = 0;
    virtual CDockSettings ReadDock() const = 0;
    virtual void WriteDock(const CDockSettings& dock) const = 0;
    // The help page opened first.
    virtual QString HelpIndexPath() const = 0;
};

} // namespace vidi::shell
