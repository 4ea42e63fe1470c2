/*
 * Keeps a tree of day groups in step with the pendingShown flags of the record's sessions. A click
 * changes the node, the session's flag and the group's counter together, and the group's check
 * mark is worked out from the counter. The report's own settings change only in Apply.
 */
#include "views/datalog/session_options.h"

#include "data/format.h"


namespace vidi::views {
namespace {

CheckState StateOf(bool checked) { return checked ? CheckState::Checked : CheckState::Unchecked; }

// Local calendar day of a time (year, month, day).
std::string DayOf(std::time_t t) { return FormatTime(t, "%Y-%m-%d"); }

} // namespace

CSessionOptions::CSessionOptions(CSentrova& record)
    : events(record.sessionReportEvents), gasReadings(record.sessionReportGas),
      atmosphericReadings(record.sessionReportAtmospheric), m_record(record)
{
    std::vector<CSessionItem>& sessions = record.Sessions();
    std::string groupDay;
    for (size_t i = 0; i < sessions.size(); ++i) {
        CSessionItem& s = sessions[i];
        s.pendingShown = s.shownInReport;
        // Only neighbouring sessions of the same day share a group, so a day that turns up again
        // later in the list gets a second one. The start time alone counts: a session running past
        // midnight belongs to the day it began.
        std::string day = DayOf(s.startTime);
        if (m_groups.empty() || day != groupDay) {
            CDayGroup g;
            g.text = FormatTime(s.startTime, "%B %d, %Y");
            g.state = StateOf(s.pendingShown);
            m_groups.push_back(std::move(g));
            groupDay = std::move(day);
        }
        CDayGroup& g = m_groups.back();
        // The node keeps an index, so the record's sessions must not be reordered or removed while
        // this object is in use.
        g.sessions.push_back({static_cast<int>(i),
                              FormatTime(s.startTime, "%I:%M %p") + " - " + FormatTime(s.endTime, "%I:%M %p"),
                              StateOf(s.pendingShown)});
        if (s.pendingShown) ++g.counter;
    }
    // Until now a group's state reflects its first session only; the counters are complete at this
    // point.
    for (CDayGroup& g : m_groups) UpdateGroupState(g);
}

// With 3 sessions, a counter of 0 gives Unchecked, 1 or 2 Partial, and 3 Checked.
void CSessionOptions::UpdateGroupState(CDayGroup& g)
{
    const int n = static_cast<int>(g.sessions.size());
    g.state = g.counter == 0 ? CheckState::Unchecked : g.counter == n ? CheckState::Checked : CheckState::Partial;
}

void CSessionOptions::ClickGroup(int group)
{
    if (group < 0 || group >= static_cast<int>(m_groups.size())) return;
    CDayGroup& g = m_groups[static_cast<size_t>(group)];
    // A partly checked group is cleared by the click, not filled; a second click then checks all
    // of its sessions.
    const bool checked = g.state == CheckState::Unchecked;
    for (CSessionNode& node : g.sessions) {
        node.state = StateOf(checked);
        m_record.Sessions()[static_cast<size_t>(node.session)].pendingShown = checked;
    }
    g.counter = checked ? static_cast<int>(g.sessions.size()) : 0;
    g.state = StateOf(checked);
}

void CSessionOptions::ClickSession(int group, int index)
{
    if (group < 0 || group >= static_cast<int>(m_groups.size())) return;
    CDayGroup& g = m_groups[static_cast<size_t>(group)];
    if (index < 0 || index >= static_cast<int>(g.sessions.size())) return;
    CSessionNode& node = g.sessions[static_cast<size_t>(index)];
    const bool checked = node.state == CheckState::Unchecked;
    node.state = StateOf(checked);
    m_record.Sessions()[static_cast<size_t>(node.session)].pendingShown = checked;
    // The counter must move with the node, since UpdateGroupState does not count the nodes again.
    g.counter += checked ? 1 : -1;
    UpdateGroupState(g);
}

void CSessionOptions::SetExpanded(int group, bool expanded)
{
    if (group < 0 || group >= static_cast<int>(m_groups.size())) return;
    m_groups[static_cast<size_t>(group)].image = expanded ? TreeImage::OpenFolder : TreeImage::ClosedFolder;
}

void CSessionOptions::Apply()
{
    m_record.sessionReportEvents = events;
    m_record.sessionReportGas = gasReadings;
    m_record.sessionReportAtmospheric = atmosphericReadings;
    for (CSessionItem& s : m_record.Sessions()) s.shownInReport = s.pendingShown;
}

} // namespace vidi::views
