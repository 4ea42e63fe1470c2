// The open documents as the windows see them: opening, File, New, saving, the recent-file
// list and the fleet register's record of downloads.
#pragma once

#include <cstdint>
#include <memory>

class QString;

namespace vidi::shell {

class CRecentFileList;
class CVellDoc;

class IDocumentManager {
public:
    virtual ~IDocumentManager() = default;

    // Opens `path` in a new document window ("Could not read %s" when that fails); a file
    // already open is brought to the front.
    virtual CVellDoc* OpenDocumentFile(const QString& path) = 0;
    // File, New: reads the instrument on the port into a new document. The new document
    // or nullptr.
    virtual CVellDoc* OnFileNew() = 0;
    // File, New once the current command has finished.
    virtual void PostFileNew() = 0;
    // File, Open: the file dialog, then OpenDocumentFile.
    virtual void OnFileOpen() = 0;
    // File, Save (`saveAs` false: to the document's own file when it has one) and Save As.
    // False when nothing was written.
    virtual bool DoSave(CVellDoc& doc, bool saveAs) = 0;
    virtual const CRecentFileList& RecentFiles() const = 0;
    // A download or an Update command brought `doc` new data: it goes into the register.
    virtual void RecordInRegister(CVellDoc& doc) = 0;
    // Data read beside an open document (an incomplete update): a new window on `page`.
    virtual void ShowPartialData(std::unique_ptr<CVellDoc> doc, int page) = 0;
    // A document window has closed; `serial` is its instrument's serial number.
    virtual void NoteClosed(uint32_t serial) = 0;
};

} // namespace vidi::shell
