// What a page widget may ask of the document window it is shown in: the record, the
// document's title and modified flag, the access given, the message boxes, and posting a
// command to the main window (a page that must rebuild posts its own page command).
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace vidi {
class CSentrova;
class IMessages;
} // namespace vidi
namespace vidi::views {
struct CExposureSettings;
}

namespace vidi::pages {

class IPageHost {
public:
    virtual ~IPageHost() = default;
    // The document's instrument record.
    virtual CSentrova& Record() = 0;
    // The document's title ("p%08d" with the serial number, ...); print jobs and export
    // file names use it.
    virtual QString DocumentTitle() const = 0;
    // Command of the single-sensor chart shown, -1 for every other page.
    virtual int SelectedChart() const = 0;
    // The access codes given (0x01 first, 0x10 second).
    virtual uint32_t AccessFlags() const = 0;
    virtual void SetModified() = 0;
    // Runs `command` on the main window once the current command has finished.
    virtual void PostCommand(int command) = 0;
    virtual IMessages& Messages() = 0;
    // When the document has changes not saved to its file, asks `question` with Save /
    // Don't Save / Cancel and saves on Save. False when the user cancels or the save did
    // not happen; true at once when nothing is unsaved.
    virtual bool OfferSave(const std::string& question) = 0;
    // The Exposure page's report options of this document (kept while it is open).
    virtual views::CExposureSettings& ExposureSettings() = 0;
    // A line for the main window's status bar (what an operation did).
    virtual void ShowStatus(const QString& text) { (void)text; }
};

} // namespace vidi::pages
