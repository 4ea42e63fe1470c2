/*
 * Picks the file a finished download goes to and writes it there. SaveDownload builds the usual
 * name from the serial number and asks WhyKeepExisting to compare the download with the document
 * already there; a non-empty answer sends it to PartialTarget for a free name beside it.
 * SaveDocumentWithRecovery then does the writing and reports where the data went if that failed.
 */
#include "dock/download_target.h"

#include "data/format.h"
#include "document/document_file.h"

#include <sys/stat.h>
#include <utility>

namespace vidi::dock {
namespace {

bool Exists(const std::string& path)
{
    // lstat looks at a symbolic link itself, so a dangling link also counts as a taken name.
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string WhyKeepExisting(const std::string& path, const CSentrova& fresh, bool partial)
{
    CSentrova existing;
    if (!Exists(path) || !OpenDocument(path, existing).ok) return {};
    if (partial) return "the download is partial";
    // A log that failed, was not asked for this time, or was cleared on the instrument
    // meanwhile would lose records the document there holds.
    const std::pair<BufferId, const char*> logs[] = {{BufferId::Periodic, "periodic"}, {BufferId::Session, "session"}};
    for (const auto& [id, name] : logs) {
        const size_t had = existing.Buffer(id).Count(), got = fresh.Buffer(id).Count();
        // Equal counts let the download replace the document: 120 against 120 passes, 119 against
        // 120 keeps the old one.
        if (got < had) return Format("its %s log holds %zu records, the document there %zu", name, got, had);
    }
    return {};
}

std::string PartialTarget(const std::string& dir, uint32_t serial)
{
    const std::string base = dir + "/" + Format("p%08d", static_cast<int>(serial));
    std::string path = base + "-partial.qvd";
    // With -partial and -partial-2 taken, the loop stops at -partial-3.
    for (int n = 2; Exists(path); ++n) path = base + Format("-partial-%d.qvd", n);
    return path;
}

CSavedDownload SaveDownload(const std::string& dir, CSentrova& record, bool partial, const std::string& recoveryFolder)
{
    CSavedDownload out;
    const uint32_t serial = record.general.serialNumber;
    out.partial = partial;
    out.usualPath = dir + "/" + Format("p%08d.qvd", static_cast<int>(serial));
    out.keptBecause = WhyKeepExisting(out.usualPath, record, partial);
    out.path = out.keptBecause.empty() ? out.usualPath : PartialTarget(dir, serial);
    const CFileResult r = SaveDocumentWithRecovery(out.path, record, recoveryFolder, out.recovered);
    out.ok = r.ok;
    if (!r.ok) out.error = r.reason;
    return out;
}

} // namespace vidi::dock
