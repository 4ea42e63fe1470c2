/*
 * Looks up fixed texts by number in a constant table with a binary search. Many callers can form a
 * number as a base plus a code, as the ids in the header do, so the position of a text within its
 * run carries meaning: alarm type code 6 gives 4896 + 6 = 4902, "Deficiency Alarm". Moving or
 * renumbering one entry of a run changes what its code is shown as.
 */
#include "data/string_table.h"

#include <algorithm>
#include <iterator>

namespace vidi {
namespace {

struct Entry {
    int id;
    // Some texts hold several parts separated by line breaks; LoadString returns them whole and
    // leaves the splitting to the caller.
    const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {129, "Sentrova\nSentrova\nMarovent\nSentrova  Marovent (*.qvd)\n.qvd\nSentrova.Document\nSentrova Document"},
    {4896, "None"},
    {4897, "Exposure Warning"},
    {4898, "Exposure Alarm"},
    {4899, "TWA"},
    {4900, "STEL"},
    {4901, "Deficiency Warning"},
    {4902, "Deficiency Alarm"},
    {4903, "None\nExposure Warning\nExposure Alarm\nTWA\nSTEL\nDeficiency Warning\nDeficiency Alarm"},
    {4904, "None\nExposure Warning\nExposure Alarm\nDeficiency Warning\nDeficiency Alarm"},
    {5104, "Days"},
    {5105, "Weeks"},
    {5106, "Years"},
    {5107, "None"},
    {5120, "NiCad"},
    {5121, "Alkaline"},
    {5122, "NiMH (Nickel Metal Hydride)"},
    {5123, "LiION (Lithium Ion)"},
    {5124, "Euro #1(5)"},
    {5125, "Euro #2(6)"},
    {5126, "Lithium Fixed"},
    {5127, "Lithium Replaceable"},
    {5128, "Unkown Battery Type"},
    {57344, "Sentrova Vidi"},
    {61698, "Failed to save document."},
    {62446, "Enable"},
    {62447, "Disable"},
    {62448, "Latching"},
    {62449, "Non-Latching"},
    {62450, "Normal"},
    {62451, "Setup"},
    {62452, "Calibration"},
    {62453, "Test"},
    {62454, "Factory"},
    {62455, "Easter"},
    {62456, "No Pump"},
    {62457, "Pump"},
    {62458, "International Pump"},
    {62459, "Integral Pump"},
    {62462, "No Errors"},
    {62463, "Battery Removed"},
    {62464, "Battery Shutdown"},
    {62465, "Power Supply Failure"},
    {62466, "Peak"},
    {62467, "Minimum"},
    {62468, "Average"},
    {62469, "TWA"},
    {62470, "STEL"},
    {62471, "Ok"},
    {62472, "Fault"},
    {62474, "Removal"},
    {62475, "Warning"},
    {62476, "Alarm"},
    {62477, "Alarms"},
    {62478, "TWA"},
    {62479, "STEL"},
    {62480, "PEAK/MIN"},
    {62482, "FAS OK"},
    {62483, "FAS Cancelled"},
    {62484, "Calibration Zero"},
    {62487, "Temperature & Pressure Graph"},
    {62488, "Sensor 1 Chart"},
    {62489, "Sensor 2 Chart"},
    {62490, "Sensor 3 Chart"},
    {62491, "Sensor 4 Chart"},
    {62492, "Sensor 5 Chart"},
    {62495, "12:00 AM"},
    {62498, "Pressure Graph"},
    {62499, "Error Applying Changes!\n\nSettings may be partially set.\nTry applying the changes again."},
};

} // namespace

// The returned pointer refers to a string literal, so it stays valid for the whole run and must
// not be freed.
const char* LoadString(int id)
{
    // The search relies on ascending ids: an entry added out of order could be missed, and the
    // lookup would then return nullptr as if it did not exist.
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry& e, int key) { return e.id < key; });
    // For a number in a gap the search stops at the next higher entry, for example 62462 when
    // asked for 62460, so the id has to be compared. The end test must come first, because a
    // number above the last id leaves no entry to read.
    return (it != std::end(kStrings) && it->id == id) ? it->text : nullptr;
}

} // namespace vidi
