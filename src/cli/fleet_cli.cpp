#include "cli/fleet_cli.h"

#include "data/civil_time.h"
#include "fleet/fleet_import.h"
#include "fleet/pending_documents.h"
#include "fleet/register_location.h"

#include <algorithm>
#include <cstdio>

namespace vidi::cli {

CRegisterChoice TakeRegisterOptions(CArgReader& reader, bool allowDisable)
{
    CRegisterChoice choice;
    std::string option;
    reader.Option("--register", option);
    if (allowDisable) choice.enabled = !reader.Flag("--no-register");
    choice.location = fleet::ChooseRegister(option);
    return choice;
}

void RecordInRegister(const CRegisterChoice& choice, const CSentrova& record, const std::string& path)
{
    if (!choice.enabled) return;
    const fleet::CImportResult r = fleet::RecordDownload(choice.location, record, path);
    if (r.ok) return;
    // A download meant for the default register waits on the pending list, which the desktop
    // program records at its next start; one meant for a register the user named is not
    // handed to the desktop, whose register may be another one. `vidi fleet import` records
    // either. One without serial number never can be.
    std::string queueError;
    const bool queued = record.general.serialNumber != 0 && choice.location == fleet::DefaultRegisterPath() &&
                        fleet::CPendingDocuments().AddFile(path, queueError);
    std::fprintf(stderr, "vidi: warning: the fleet register was not updated (%s); the document is saved and %s\n", r.error.c_str(),
                 queued ? "is recorded at the next start of the desktop program or by 'vidi fleet import'"
                        : "'vidi fleet import' records it later");
}

void PrintTable(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<size_t> widths;
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

bool ParseTimeArgument(const std::string& text, bool endOfDay, std::time_t& out)
{
    const std::optional<std::time_t> t = ParseTimeBound(text, endOfDay);
    if (!t) return false;
    out = *t;
    return true;
}

bool ParseSerial(const std::string& text, uint32_t& out)
{
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > 0xFFFFFF) return false;
    out = v;
    return true;
}

} // namespace vidi::cli
