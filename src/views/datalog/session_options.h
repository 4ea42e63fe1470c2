// The session report options as a model: which sessions the session page shows (a tree
// of day groups with check marks) and which kinds of rows it shows. Works on the
// sessions' pending flags; nothing reaches the report before Apply.
#pragma once

#include "data/sentrova.h"

#include <string>
#include <vector>

namespace vidi::views {

enum class CheckState { Unchecked = 1, Checked = 2, Partial = 3 }; // state image indices
enum class TreeImage { ClosedFolder = 0, OpenFolder = 1, Session = 2 };

struct CSessionNode {
    int session = 0; // index into the record's sessions
    std::string text; // "09:15 AM - 05:40 PM"
    CheckState state = CheckState::Unchecked;
};

struct CDayGroup {
    std::string text; // "February 03, 1998"
    int counter = 0;  // sessions checked
    CheckState state = CheckState::Unchecked;
    TreeImage image = TreeImage::ClosedFolder;
    std::vector<CSessionNode> sessions;
};

class CSessionOptions {
public:
    // Opens the options on a record: the three report items from the record, every
    // session's pending flag from its shown flag, and the tree.
    explicit CSessionOptions(CSentrova& record);

    static constexpr const char* kColumnHeading = "Session Log";

    const std::vector<CDayGroup>& Groups() const { return m_groups; }

    // A click on a check mark.
    void ClickGroup(int group);
    void ClickSession(int group, int node);
    // Expanding or collapsing a day group switches its folder image.
    void SetExpanded(int group, bool expanded);

    // Stores the three items and every pending flag into the record. Cancel is simply
    // not calling Apply: the pending flags are set again when the options next open.
    void Apply();

    bool events, gasReadings, atmosphericReadings;

private:
    void UpdateGroupState(CDayGroup& g);

    CSentrova& m_record;
    std::vector<CDayGroup> m_groups;
};

} // namespace vidi::views
