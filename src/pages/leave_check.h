// A page that holds work not yet done (edits not written to the instrument) and wants a say
// before its window shows another page or closes.
#pragma once

namespace vidi::pages {

class ILeaveCheck {
public:
    virtual ~ILeaveCheck() = default;
    // Asks the user what to do with the unfinished work, if any; true when the page may go.
    virtual bool MayLeave() = 0;
};

} // namespace vidi::pages
