// The new-connection download: read a freshly connected instrument into a new record
// and hand it over as a document, with the decisions the user interface and the command
// line share (unknown class, firmware check, partial data). It runs in the frame of the
// port's link session.
#pragma once

#include "data/sentrova.h"
#include "vidi/link_session.h"
#include "vidi/thread_dlg.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vidi {

struct CDownloadOutcome {
    bool documentCreated = false; // the record was handed to a new document
    bool abandoned = true;        // no document (port, no reply, unknown class, ...)
    bool portFailed = false;      // the port could not be opened (its message was shown)
    bool busy = false;            // nothing ran: another operation runs on the port
    bool incomplete = false;      // a document with partial data
    bool stalled = false;         // a transfer gave up: no good reply for the stall limit
    // Logs that were asked for and of which nothing could be read ("Session Datalog",
    // "Periodic Datalog"): the document holds them empty, which is not what the
    // instrument holds. Such a document is incomplete although no record flag says so.
    std::vector<std::string> unreadLogs;
    std::string title;            // "p%08d", or "p%08d DATA DOWNLOAD INCOMPLETE"
    std::string reason;           // why there is no document
    uint32_t serial = 0;          // the instrument that answered (0: none)
    bool declined = false;        // the user cancelled a transfer or declined the partial data
};

// Creates the document and its window for `record` (taking it over) with `title`;
// false when that failed, in which case the record is dropped.
using CreateDocumentFn = std::function<bool(std::unique_ptr<CSentrova>& record, const std::string& title)>;

// The download in the session's frame: the transfers while the port is open, then (port
// closed, polling not yet resumed) the decisions and the document.
CDownloadOutcome RunNewConnectionDownload(CLinkSession& session, ITransferHost& host, const CreateDocumentFn& createDocument);

// "The Periodic Datalog could not be read." (or both logs); empty when none.
std::string UnreadLogsText(const std::vector<std::string>& logs);

// "p%08d" of a serial number, with the incomplete mark when `incomplete`.
std::string DocumentTitle(uint32_t serial, bool incomplete);

} // namespace vidi
