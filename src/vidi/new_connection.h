// The new-connection download: read a freshly connected instrument into a new record
// and hand it over as a document, with the decisions the user interface and the command
// line share (unknown class, firmware check, partial data).
#pragma once

#include "data/sentrova.h"
#include "vidi/port_manager.h"
#include "vidi/thread_dlg.h"

#include <functional>
#include <memory>
#include <string>

namespace vidi {

struct CDownloadOutcome {
    bool documentCreated = false; // the record was handed to a new document
    bool abandoned = true;        // no document (port, no reply, unknown class, ...)
    bool portFailed = false;      // the port could not be opened (its message was shown)
    bool incomplete = false;      // a document with partial data
    std::string title;            // "p%08d", or "p%08d DATA DOWNLOAD INCOMPLETE"
    std::string reason;           // why there is no document
    uint32_t serial = 0;          // the instrument that answered (0: none)
    bool declined = false;        // the user cancelled a transfer or declined the partial data
};

// Creates the document and its window for `record` (taking it over) with `title`;
// false when that failed, in which case the record is dropped.
using CreateDocumentFn = std::function<bool(std::unique_ptr<CSentrova>& record, const std::string& title)>;

CDownloadOutcome RunNewConnectionDownload(CPortManager& app, ITransferHost& host, const CreateDocumentFn& createDocument);

// "p%08d" of a serial number, with the incomplete mark when `incomplete`.
std::string DocumentTitle(uint32_t serial, bool incomplete);

} // namespace vidi
