// Who an instrument is: its reply class, serial number and model. An update of an open
// document compares the instrument on the port with the document's before anything the
// instrument sends is written into the document, so two instruments are never mixed.
#pragma once

#include <cstdint>
#include <string>

namespace vidi {

class CSentrova;

struct CInstrumentIdentity {
    char instrumentClass = '\0'; // '\0': unknown (nothing identified yet)
    uint32_t serialNumber = 0;
    std::string modelCode;       // the six model bytes as received; empty until read
    std::string modelName;

    bool Known() const { return instrumentClass != '\0'; }
};

// The identity a record holds (unknown for a record that was never identified).
CInstrumentIdentity IdentityOf(const CSentrova& record);

// Same instrument: class and serial number agree, and the model codes agree where both
// are known.
bool SameInstrument(const CInstrumentIdentity& a, const CInstrumentIdentity& b);

// "p01234567 (Quintar Series 4-Gas, class U)": how the user is told which instrument this is.
std::string DescribeInstrument(const CInstrumentIdentity& identity);

} // namespace vidi
