#include "settings/rf_rules.h"

#include "data/format.h"

#include <algorithm>

namespace vidi::settings {

bool PrintableText(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::vector<std::string> CheckRFTable(const CRFData& rf)
{
    static const char* const kLamps[3] = {"9.8 Bulb RF", "10.6 Bulb RF", "11.7 Bulb RF"};
    std::vector<std::string> problems;
    if (rf.totalCount < 0 || rf.defaultCount < 0 || rf.defaultCount > rf.totalCount || rf.totalCount > kMaxRFEntries) {
        problems.push_back(Format("the table's counts (%d factory, %d in all) do not describe a table of at most %d entries",
                                  rf.defaultCount, rf.totalCount, kMaxRFEntries));
        return problems;
    }
    if (rf.revision < 0 || rf.revision > 255) problems.push_back(Format("revision %d is not between 0 and 255", rf.revision));
    for (int i = 0; i < rf.totalCount; ++i) {
        const CRFDataSingle& e = rf.entries[static_cast<size_t>(i)];
        const std::string who = Format("entry %d (%s)", i + 1, e.gasTag.c_str());
        if (e.gasTag.size() > kMaxGasTagLength || !PrintableText(e.gasTag))
            problems.push_back(who + ": the gas tag must be at most 8 printable characters");
        const bool user = i >= rf.defaultCount;
        const double high = user ? kUserFactorHigh : kFactoryFactorHigh;
        for (size_t lamp = 0; lamp < 3; ++lamp) {
            const double f = e.factors[lamp];
            if (!(f >= 0 && f <= high + 1e-9))
                problems.push_back(who + ": " + kLamps[lamp] + " " + Format("%0#.2f", f) + " is not between " +
                                   Format("%0#.2f and %0#.2f", 0.0, high));
        }
    }
    return problems;
}

} // namespace vidi::settings
