// vidi fleet import: records existing documents. Idempotent: a document already in the
// register changes nothing; bad files are named and skipped (exit 3).
#include "cli/cli.h"
#include "cli/fleet_cli.h"

#include "fleet/fleet_import.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace vidi::cli {

int FleetUsage(const char* sub, const std::string& problem);

namespace {

// Compares without regard to case, so "A.QVD" counts too. Applied only to what a folder search
// finds; a file named by the user is tried whatever its extension.
bool IsDocumentName(const std::filesystem::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".qvd";
}

} // namespace

// Gathers the whole file list before opening the register, then imports one by one; a bad file is
// counted and does not stop the rest.
int RunFleetImport(const Args& args)
{
    CArgReader reader(args);
    const CRegisterChoice choice = TakeRegisterOptions(reader, false);
    if (reader.Bad()) return FleetUsage("import", "");
    const std::vector<std::string> inputs = reader.Rest();
    if (inputs.empty()) return FleetUsage("import", "name the documents or folders to import");
    for (const std::string& in : inputs)
        if (in.rfind("--", 0) == 0) return FleetUsage("import", "unknown option " + in);

    // The documents: files as named, folders searched recursively for *.qvd.
    std::vector<std::string> files;
    // Counts unreadable folders as well as skipped files; any of either makes the exit code
    // kExitIncomplete.
    int bad = 0;
    for (const std::string& in : inputs) {
        std::error_code ec;
        // The error_code form does not throw. A path that does not exist is no directory, so it
        // joins the file list.
        if (std::filesystem::is_directory(in, ec)) {
            std::vector<std::string> found;
            // An error ends the walk, but the documents found before it are still imported.
            for (std::filesystem::recursive_directory_iterator it(in, std::filesystem::directory_options::skip_permission_denied, ec), end;
                 !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec) && IsDocumentName(it->path())) found.push_back(it->path().string());
            if (ec) {
                std::fprintf(stderr, "vidi: cannot read the folder %s: %s\n", in.c_str(), ec.message().c_str());
                ++bad;
            }
            // Directory order is unspecified; sorting within each folder makes the import order
            // repeatable, while the inputs keep the order given.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(in);
        }
    }

    fleet::CFleetRegister reg;
    if (!reg.Open(choice.location)) {
        std::fprintf(stderr, "vidi: %s\n", reg.Error().c_str());
        return kExitUnreadable;
    }
    // Progress rewrites its line with a carriage return, which would only clutter a log file.
    const bool terminal = ::isatty(STDERR_FILENO);
    size_t recorded = 0, known = 0;
    int64_t readings = 0, sessions = 0, events = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (terminal) std::fprintf(stderr, "\rImporting %zu of %zu documents", i + 1, files.size());
        const fleet::CImportResult r = fleet::ImportDocumentFile(reg, files[i]);
        if (!r.ok) {
            // Ends the progress line first, so that the message starts on a line of its own.
            if (terminal) std::fprintf(stderr, "\n");
            std::fprintf(stderr, "vidi: skipped %s: %s\n", files[i].c_str(), r.error.c_str());
            ++bad;
            continue;
        }
        // A known document adds nothing to the totals of readings, sessions and events.
        if (r.known) {
            ++known;
            continue;
        }
        ++recorded;
        readings += r.readings + r.atmospherics;
        sessions += r.sessions;
        events += r.events;
    }
    if (terminal && !files.empty()) std::fprintf(stderr, "\n");
    // The skipped figure includes folders: four documents recorded plus one unreadable folder
    // print as 4 document(s), 4 recorded, 1 skipped.
    std::printf("%zu document(s): %zu recorded, %zu already in the register, %d skipped; added %lld reading(s), %lld session(s), "
                "%lld event(s) to %s\n",
                files.size(), recorded, known, bad, static_cast<long long>(readings), static_cast<long long>(sessions),
                static_cast<long long>(events), reg.Display().c_str());
    return bad ? kExitIncomplete : kExitOk;
}

} // namespace vidi::cli
