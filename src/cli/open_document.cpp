/*
 * Opens a document through OpenDocument and reports a failure on stderr, so that subcommands need
 * only check the returned bool.
 */
#include "cli/open_document.h"

#include "document/document_file.h"

#include <cstdio>

namespace vidi::cli {

bool OpenForCli(const std::string& path, CSentrova& record)
{
    const CFileResult result = OpenDocument(path, record);
    if (!result.ok) std::fprintf(stderr, "vidi: cannot read %s: %s\n", path.c_str(), result.reason.c_str());
    return result.ok;
}

} // namespace vidi::cli
