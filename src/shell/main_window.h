// What the application's parts need of the main window: the documents it shows, a parent
// for their dialogs, the recent-file menu, the page lists and the status bar.
#pragma once

#include <QList>

#include <memory>

class QString;
class QWidget;

namespace vidi::shell {

class CVellDoc;

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // The window itself: the parent of dialogs, and what closes the program.
    virtual QWidget* Widget() = 0;
    // Shows `doc` in a new document window, on the page of command `page` (0: the first).
    virtual void ShowDocument(std::unique_ptr<CVellDoc> doc, int page = 0) = 0;
    // The documents of the open document windows.
    virtual QList<CVellDoc*> Documents() const = 0;
    // Brings the window of `doc` to the front.
    virtual void ActivateDocument(const CVellDoc& doc) = 0;
    // The File menu follows the recent-file list.
    virtual void RebuildRecentFiles() = 0;
    // Repaints every page list (after the second access code was given).
    virtual void RefreshPageLists() = 0;
    // The auto-detection indicator: a poll (true) or polling ended (false).
    virtual void ShowPoll(bool poll) = 0;
    // A message in the status bar for `ms` milliseconds.
    virtual void ShowStatus(const QString& text, int ms) = 0;
};

} // namespace vidi::shell
