// Documents the register could not take when they were read (a locked, missing, full or
// damaged register): a small list kept in the user's application data folder until the
// next start of the desktop program records them. A download that was not saved yet is
// kept as a copy in the folder's "pending" subfolder and recorded without a path.
#pragma once

#include "fleet/fleet_import.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vidi::fleet {

class CPendingDocuments {
public:
    // `folder` holds the list ("fleet-pending.txt") and the copies ("pending/").
    explicit CPendingDocuments(std::string folder = DefaultPendingFolder());

    static std::string DefaultPendingFolder();

    // Adds a saved document. False with `error` when the list cannot be written.
    bool AddFile(const std::string& documentPath, std::string& error);
    // Keeps a copy of a download not saved yet (its file's bytes) and adds it.
    bool AddCopy(const std::vector<uint8_t>& bytes, uint32_t serial, std::string& error);
    // The documents waiting, oldest first.
    std::vector<std::string> List() const;
    bool Empty() const { return List().empty(); }

    struct CCatchUp {
        int recorded = 0;  // recorded now (or already in the register)
        int dropped = 0;   // no longer there or not a document: nothing to record
        int left = 0;      // still waiting
        std::string error; // why the register did not take them
    };
    // Records every waiting document into `reg` and takes those done off the list; stops at
    // the first failure of the register itself.
    CCatchUp RecordInto(CFleetRegister& reg);

private:
    bool Edit(const std::vector<std::string>& add, const std::vector<std::string>& remove, std::string& error);
    bool IsCopy(const std::string& path) const;

    std::string m_folder;
};

} // namespace vidi::fleet
