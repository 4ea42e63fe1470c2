// The instrument options forms as a page model: the options of the instrument as its
// settings rules give them (which exist, which the class, firmware and gas lock, how they
// follow each other, what Reset puts back and what Apply hands to the options write), and
// the questions the page asks before it clears datalogs.
#pragma once

#include "settings/option_rules.h"

#include <optional>
#include <string>

namespace vidi::views {

class COptionsForm : public settings::COptionState {
public:
    // The initial update: class rules, then Reset.
    using COptionState::COptionState;

    // Apply, step 2: the question to ask before clearing datalogs, if any.
    std::optional<std::string> ClearQuestion() const;
    // The answer No: both clear checks are cleared.
    void DeclineClear();
    // Apply, step 2b: what the document holds of the logs about to be cleared, in words for
    // the offer to save it first ("periodic datalog (59 readings)"); nothing when it holds
    // none of them. The window asks only when the document has unsaved changes.
    std::optional<std::string> SaveBeforeClearQuestion() const;
};

} // namespace vidi::views
