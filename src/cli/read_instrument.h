// What `vidi settings --port` and `vidi configure` share: reading the instrument on the
// port into a fresh record (general information, and for the Duvane family the response
// factor table).
#pragma once

#include "cli/link_cli.h"
#include "data/sentrova.h"
#include "vidi/link_session.h"

#include <memory>
#include <string>

namespace vidi::cli {

struct CInstrumentRead {
    std::unique_ptr<CSentrova> record; // null when nothing was read
    bool portFailed = false;           // the port could not be opened (message shown)
    bool rfRead = false;               // the response factor table was read too
    std::string reason;                // why there is no record
};

// Reads the instrument's general information (no datalogs). With `withRF`, a Duvane
// instrument's response factor table is read as well; a failure there leaves rfRead
// false. Incomplete general information counts as no record.
CInstrumentRead ReadInstrument(CLinkSession& session, CCliHost& host, bool withRF);

} // namespace vidi::cli
