// The access level of the program: which of the two access codes have been given (on the
// command line or in the Password dialog).
#pragma once

#include <cstdint>

namespace vidi::shell {

class IAccess {
public:
    virtual ~IAccess() = default;
    // kAccessFirst / kAccessSecond of the codes given.
    virtual uint32_t AccessFlags() const = 0;
    // True when a code is already given (and not forced) or the user types one.
    virtual bool AskPassword(bool force) = 0;
};

} // namespace vidi::shell
