/*
 * Takes an instrument's identity from a record, compares two identities and words one for the
 * user.
 */
#include "data/instrument_identity.h"

#include "data/format.h"
#include "data/sentrova.h"

namespace vidi {

CInstrumentIdentity IdentityOf(const CSentrova& record)
{
    CInstrumentIdentity id;
    id.instrumentClass = record.instrumentClass;
    id.serialNumber = record.general.serialNumber;
    id.modelCode = record.general.modelCode;
    id.modelName = record.general.modelName;
    return id;
}

bool SameInstrument(const CInstrumentIdentity& a, const CInstrumentIdentity& b)
{
    if (a.instrumentClass != b.instrumentClass || a.serialNumber != b.serialNumber) return false;
    // A model code not read yet cannot contradict the other, so class and serial number then
    // decide alone.
    return a.modelCode.empty() || b.modelCode.empty() || a.modelCode == b.modelCode;
}

std::string DescribeInstrument(const CInstrumentIdentity& identity)
{
    std::string text = Format("p%08d", static_cast<int>(identity.serialNumber));
    std::string detail = identity.modelName;
    // An unknown class is left out, as its '\0' would end up in the text; with no model name
    // either, only "p" and the digits remain.
    if (identity.Known()) {
        if (!detail.empty()) detail += ", ";
        detail += Format("class %c", identity.instrumentClass);
    }
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

} // namespace vidi
