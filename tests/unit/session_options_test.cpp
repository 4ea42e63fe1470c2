/*
 * Checks the choice of sessions for the report: how sessions are gathered into day groups, how
 * check marks and counters follow clicks, and when a choice reaches the record. CSessionOptions is
 * built over a CSentrova and marks clicks there as pending; Apply turns them into the stored
 * choice. A new CSessionOptions starts from the stored choice, so dropping one without Apply is a
 * cancel.
 */
#include "views/datalog/session_options.h"

#include <gtest/gtest.h>

namespace vidi::views {
namespace {

using C = CheckState;

// Sets just the two times of a session; the tests count on shownInReport being true by default.
CSentrova WithSessions(std::initializer_list<std::pair<std::time_t, std::time_t>> spans)
{
    CSentrova r;
    for (const auto& [start, end] : spans) {
        CSessionItem s;
        s.startTime = start;
        s.endTime = end;
        r.Sessions().push_back(s);
    }
    return r;
}

std::time_t At(int y, int mo, int d, int h, int mi) { return MakeLocalTime(y, mo, d, h, mi, 0); }

TEST(SessionOptions, GroupsByStartDay)
{
    CSentrova r = WithSessions({{At(1998, 2, 3, 9, 15), At(1998, 2, 3, 17, 40)},
                                {At(1998, 2, 3, 18, 0), At(1998, 2, 3, 19, 0)},
                                {At(1998, 2, 3, 23, 0), At(1998, 2, 4, 1, 0)}, // over midnight: its start day
                                {At(1998, 3, 3, 8, 0), At(1998, 3, 3, 9, 0)},  // same day of another month
                                {At(1998, 2, 3, 8, 0), At(1998, 2, 3, 9, 0)}}); // not next to its day: new group
    r.Sessions()[1].shownInReport = false;
    CSessionOptions options(r);
    const auto& g = options.Groups();
    // Five sessions give three groups because a session joins only the group just before it: the
    // last one is of February 3 again but follows March 3.
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].text, "February 03, 1998");
    EXPECT_EQ(g[0].sessions.size(), 3u);
    EXPECT_EQ(g[0].sessions[0].text, "09:15 AM - 05:40 PM");
    EXPECT_EQ(g[0].sessions[1].state, C::Unchecked);
    // Session 1 was hidden, so two of the three are checked, and a count between none and all
    // makes the group Partial.
    EXPECT_EQ(g[0].counter, 2);
    EXPECT_EQ(g[0].state, C::Partial);
    EXPECT_EQ(g[1].text, "March 03, 1998");
    EXPECT_EQ(g[1].state, C::Checked);
    EXPECT_EQ(g[2].text, "February 03, 1998");
    EXPECT_EQ(g[2].image, TreeImage::ClosedFolder);
    options.SetExpanded(2, true);
    EXPECT_EQ(options.Groups()[2].image, TreeImage::OpenFolder);
}

TEST(SessionOptions, CheckMarksAndGroupCounters)
{
    const std::time_t day = At(2026, 11, 2, 7, 0);
    CSentrova r = WithSessions({{day, day + 60}, {day + 3600, day + 3660}, {day + 7200, day + 7260}});
    CSessionOptions o(r);
    EXPECT_EQ(o.Groups()[0].state, C::Checked);
    o.ClickSession(0, 0);
    EXPECT_EQ(o.Groups()[0].state, C::Partial);
    // A click changes pendingShown in the record at once, while shownInReport keeps its old value
    // until Apply.
    EXPECT_FALSE(r.Sessions()[0].pendingShown);
    EXPECT_TRUE(r.Sessions()[0].shownInReport);
    o.ClickSession(0, 1);
    o.ClickSession(0, 2);
    EXPECT_EQ(o.Groups()[0].state, C::Unchecked);
    EXPECT_EQ(o.Groups()[0].counter, 0);
    o.ClickGroup(0);
    EXPECT_EQ(o.Groups()[0].state, C::Checked);
    EXPECT_EQ(o.Groups()[0].counter, 3);
    o.ClickSession(0, 1);
    o.ClickGroup(0); // a partly checked group unchecks all
    EXPECT_EQ(o.Groups()[0].state, C::Unchecked);
    for (const CSessionNode& n : o.Groups()[0].sessions) EXPECT_EQ(n.state, C::Unchecked);
}

TEST(SessionOptions, CancelLeavesTheReportAndApplyStoresIt)
{
    const std::time_t day = At(2026, 11, 2, 7, 0);
    CSentrova r = WithSessions({{day, day + 60}, {day + 600, day + 660}});
    {
        CSessionOptions o(r);
        o.ClickSession(0, 0);
        o.events = false;
    } // cancelled
    EXPECT_TRUE(r.Sessions()[0].shownInReport);
    // The switch was cleared on the options object, which went out of scope without Apply, so the
    // record's own flag still stands.
    EXPECT_TRUE(r.sessionReportEvents);
    CSessionOptions again(r);
    EXPECT_EQ(again.Groups()[0].sessions[0].state, C::Checked);
    again.ClickSession(0, 0);
    again.gasReadings = false;
    again.Apply();
    EXPECT_FALSE(r.Sessions()[0].shownInReport);
    EXPECT_TRUE(r.Sessions()[1].shownInReport);
    EXPECT_FALSE(r.sessionReportGas);

    CSentrova empty;
    CSessionOptions none(empty);
    // Without sessions there are no groups, yet Apply must still store the report switches.
    EXPECT_TRUE(none.Groups().empty());
    none.atmosphericReadings = false;
    none.Apply();
    EXPECT_FALSE(empty.sessionReportAtmospheric);
}

} // namespace
} // namespace vidi::views
