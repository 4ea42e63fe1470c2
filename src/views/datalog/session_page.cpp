/*
 * Fills a grid with the session report: a datalog header, then one block for each shown session.
 * The writer builds a timeline from the record and walks its events in order, turning them into
 * rows according to their kind. The methods share m_row, the next free row, and a block that
 * appends rows moves it on by the same number. Power events differ: they are inserted under the
 * session header and push down what is already written. The look of a cell comes from small style
 * operations applied one over another.
 */
#include "views/datalog/session_page.h"

#include "data/class_table.h"
#include "data/event_words.h"
#include "data/format.h"
#include "data/ole_date_time.h"
#include "data/timeline.h"
#include "grid/layouts.h"
#include "views/datalog/datalog_header.h"
#include "views/datalog/report_styles.h"

#include <ctime>
#include <string>
#include <unordered_map>

namespace vidi::views {

using grid::CCellStyle;
using grid::HAlign;
using grid::Pen;
using grid::Side;
using grid::StyleId;
using grid::VAlign;

namespace {


// Style changes the row writers make; each one adds attributes to a cell's style.
enum Op : uint8_t {
    kTitle, kHeading, kColumnHeading, kCell, kValue, kDate, kTime, kDuration, kBoldBlueCentre,
    kDotLeft, kDotRight, kDotBottom, kSolidTop, kCentre, kAlarmText, kTagText, kOpCount
};

// Changes only the attributes named in the case, so operations stack, and their order matters
// where two set the same attribute. kHeading followed by kCentre gives bold blue text that is
// centred.
void ApplyOp(Op op, CCellStyle& s)
{
    switch (op) {
    case kTitle:
        s.bold = true;
        s.pointSize = 10;
        s.textColour = kHeadingBlue;
        s.vAlign = VAlign::Centre;
        break;
    case kHeading:
        s.bold = true;
        s.textColour = kHeadingBlue;
        s.vAlign = VAlign::Centre;
        break;
    case kColumnHeading:
        s.bold = true;
        s.hAlign = HAlign::Centre;
        s.vAlign = VAlign::Centre;
        s.textColour = {};
        break;
    case kCell:
        s.hAlign = HAlign::Centre;
        s.vAlign = VAlign::Centre;
        DottedBox(s);
        break;
    case kValue:
        s.hAlign = HAlign::Right;
        s.vAlign = VAlign::Centre;
        DottedBox(s);
        break;
    // The date is the leftmost cell of its row, so it draws a left edge and then takes everything
    // a time cell gets.
    case kDate:
        s.SetBorder(Side::Left, Pen::Dotted);
        [[fallthrough]];
    case kTime:
        DottedBox(s);
        s.hAlign = HAlign::Centre;
        s.vAlign = VAlign::Centre;
        s.mergeVertically = true;
        break;
    case kDuration:
        s.bold = true;
        s.pointSize = 10;
        s.textColour = kHeadingBlue;
        s.hAlign = HAlign::Right;
        break;
    case kBoldBlueCentre:
        s.bold = true;
        s.hAlign = HAlign::Centre;
        s.textColour = kHeadingBlue;
        break;
    case kDotLeft: s.SetBorder(Side::Left, Pen::Dotted); break;
    case kDotRight: s.SetBorder(Side::Right, Pen::Dotted); break;
    case kDotBottom: s.SetBorder(Side::Bottom, Pen::Dotted); break;
    case kSolidTop: s.SetBorder(Side::Top, Pen::Solid); break;
    case kCentre: s.hAlign = HAlign::Centre; break;
    case kAlarmText:
        s.italic = true;
        s.textColour = {180, 0, 0};
        break;
    case kTagText: s.textColour = kReportGreen; break;
    case kOpCount: break;
    }
}

class CSessionPageWriter {
public:
    CSessionPageWriter(grid::CGrid& g, const CSentrova& record, const CSessionReportItems& items,
                       std::vector<CSessionEventRow>* alarmRows)
        : m_g(g), m_record(record), m_timeline(BuildTimeline(record, kTimelineSessions)), m_items(items), m_alarmRows(alarmRows)
    {
    }

    void Fill()
    {
        m_g.AppendRows(8);
        // The row writers address columns up to 9; a layout with more keeps them.
        if (m_g.ColCount() < 9) m_g.SetColCount(9);
        WriteDatalogHeader(m_g, m_record, {5, 6, 4});
        m_row = 8;
        for (const CTimelineSession& session : m_timeline.sessions) {
            if (!session.shownInReport) {
                // A hidden session still uses up its event numbers, so numbering does not depend
                // on which sessions are shown. After a hidden first session of 12 events, the next
                // event is number 13.
                m_eventNumber += static_cast<int>(session.events.size());
                continue;
            }
            // Leaves the current free row blank, which separates this session from the one before
            // it.
            m_g.AppendRows(1);
            ++m_row;
            WriteSession(session);
        }
    }

private:
    // Finds the style that `op` makes of the cell's present style, working it out only the first
    // time the pair occurs. The key keeps the operation in the low 8 bits and the style id above
    // them: style 3 with kCell (3) gives 3 * 256 + 3 = 771.
    void Apply(int r, int c, Op op)
    {
        const StyleId from = m_g.StyleIdAt(r, c);
        const uint64_t key = (uint64_t(from) << 8) | op;
        auto it = m_cache.find(key);
        if (it == m_cache.end()) {
            CCellStyle s = m_g.Styles().Get(from);
            ApplyOp(op, s);
            it = m_cache.emplace(key, m_g.Intern(s)).first;
        }
        m_g.SetStyle(r, c, it->second);
    }
    void Apply(int r, int c1, int c2, Op op)
    {
        for (int c = c1; c <= c2; ++c) Apply(r, c, op);
    }
    void Put(int r, int c, std::string text, Op op)
    {
        m_g.SetValue(r, c, std::move(text));
        Apply(r, c, op);
    }

    // Follows event order except for status rows, which gather at `s`. The gas and events headings
    // are added just before the first row that needs them, so a session without such rows gets no
    // empty heading. An atmospheric block brings its own heading each time.
    void WriteSession(const CTimelineSession& session)
    {
        AddSessionHeader(session);
        int s = m_row; // status position
        bool gasHeading = false, eventsHeading = false;
        for (const CTimelineEvent& e : session.events) {
            // Counted before any filter, so events the page leaves out still use up a number.
            ++m_eventNumber;
            CEventWords words;
            if (const auto* power = e.As<CPowerEvent>()) {
                AddStatusRow(s, e.time, *power);
                // The insert moved down everything from `s` on, so alarm rows already listed must
                // follow. With s = 11 an alarm noted at row 14 becomes 15; alarms of earlier
                // sessions lie above `s` and stay.
                if (m_alarmRows)
                    for (CSessionEventRow& row : *m_alarmRows)
                        if (row.row >= s) ++row.row;
                // Keeps status rows in event order, each new one below the last; m_row follows the
                // free row, which also moved down.
                ++s;
                ++m_row;
            } else if (const auto* gas = e.As<CGasSummaryEvent>()) {
                if (!m_items.gas) continue;
                if (!gasHeading) AddGasHeading();
                gasHeading = true;
                AddGasRow(e.time, *gas);
            } else if (const auto* atmospheric = e.As<CAtmosphericSummaryEvent>()) {
                if (m_items.atmospheric) AddAtmosphericBlock(e.time, *atmospheric);
            } else if (m_items.events && WordListedEvent(m_timeline.sensors, e, words)) {
                if (!eventsHeading) AddEventsHeading();
                eventsHeading = true;
                if (e.As<CAlarmEvent>()) {
                    // Noted after the heading, which may take a row, and before AddAlarmRow, which
                    // moves m_row past the alarm.
                    if (m_alarmRows) m_alarmRows->push_back({m_row, m_eventNumber});
                    AddAlarmRow(e.time, words);
                } else if (e.As<CTagEvent>()) {
                    AddTagRow(e.time, words);
                } else {
                    AddEventRow(e.time, words);
                }
            }
        }
    }

    // Takes two rows, the title and the column headings, and leaves m_row where the first status
    // row goes. With an instrument life header, that text replaces the period and duration, and
    // the heading row gets its borders but no labels.
    void AddSessionHeader(const CTimelineSession& session)
    {
        m_g.AppendRows(2);
        const int r = m_row;
        const bool lifeHeader = ClassRow(m_record).instrumentLifeHeader;
        Put(r, 1, lifeHeader ? InstrumentLifeText(m_record) : std::string("Session:"), kTitle);
        if (!lifeHeader) {
            Apply(r, 2, 9, kTitle);
            m_g.SetValue(r, 2,
                         Format("%s  %s  -  %s  %s", FormatTime(session.start, "%m/%d/%y").c_str(),
                                FormatTime(session.start, "%I:%M %p").c_str(),
                                FormatTime(session.end, "%m/%d/%y").c_str(),
                                FormatTime(session.end, "%I:%M %p").c_str()));
            m_g.SetValue(r, 7, "Duration:");
            // Seconds become hours with two decimals, so 5400 s shows as 1.50. kDuration comes on
            // top of kTitle and moves the number to the right, next to its unit.
            Put(r, 8, Format("%0#.2f", double(session.end - session.start) / 3600.0), kDuration);
            m_g.SetValue(r, 9, "Hours");
        }
        const int h = r + 1;
        for (int c = 1; c <= 9; ++c) {
            Apply(h, c, kColumnHeading);
            Apply(h, c, kSolidTop);
            Apply(h, c, kDotBottom);
            Apply(h, c, kDotRight);
        }
        Apply(h, 1, kDotLeft);
        if (!lifeHeader) {
            static const char* const kTexts[] = {"Date", "Time", "Status", "Mode", "Battery", "", "Volts", "Hours", "Info"};
            // Column 6 needs no text because Battery spans columns 5 and 6.
            for (int c = 1; c <= 9; ++c)
                if (c != 6) m_g.SetValue(h, c, kTexts[c - 1]);
            m_g.SetCovered({h, 5, h, 6});
        }
        // The session's title and column headings stay on top of its rows.
        m_g.AddHeadingRows(r, h);
        m_row += 2;
    }

    // One conversion to local time for both texts; no text for a time the clock cannot show.
    void WriteTimeCells(int r, std::time_t t)
    {
        std::tm local{};
        const bool shown = localtime_r(&t, &local) != nullptr;
        // Both cells are styled even when their text is empty, so the row keeps its borders.
        Put(r, 1, shown ? FormatTime(local, "%m-%d-%Y") : std::string(), kDate);
        Put(r, 2, shown ? FormatTime(local, "%I:%M:%S %p") : std::string(), kTime);
    }

    // Writes at `s`, not at m_row, and moves neither; the caller advances both once the alarm rows
    // are corrected.
    void AddStatusRow(int s, std::time_t t, const CPowerEvent& power)
    {
        m_g.InsertRows(s, 1);
        const CStatusWords w = WordPower(power);
        WriteTimeCells(s, t);
        Put(s, 3, w.state, kCell);
        Apply(s, 4, 8, kCell);
        m_g.SetValue(s, 4, w.mode);
        m_g.SetCovered({s, 5, s, 6});
        m_g.SetValue(s, 5, w.battery);
        m_g.SetValue(s, 7, w.volts);
        m_g.SetValue(s, 8, w.hours);
        Put(s, 9, w.info, kCell);
    }

    // Gives each installed sensor a column from 4 on, with no gap for a missing one: if only slots
    // 0 and 2 are installed, they land in columns 4 and 5.
    void AddGasHeading()
    {
        m_g.AppendRows(1);
        const int r = m_row;
        // The session header comes first, so row r - 1 exists; its bottom border serves as the
        // line above the heading.
        Apply(r - 1, 1, 4, kDotBottom);
        Apply(r, 1, 4, kHeading);
        Apply(r, 1, 4, kDotBottom);
        Put(r, 1, "Gas Readings", kDotLeft);
        Apply(r, 3, kDotRight);
        int c = 4;
        for (int slot = 0; slot < 5; ++slot) {
            const CTimelineSensor& sensor = m_timeline.sensors[static_cast<size_t>(slot)];
            if (!sensor.installed) continue;
            Apply(r - 1, c, kDotBottom);
            Put(r, c, sensor.gas, kBoldBlueCentre);
            Apply(r, c, kDotRight);
            Apply(r, c, kDotBottom);
            ++c;
        }
        ++m_row;
    }

    void AddGasRow(std::time_t t, const CGasSummaryEvent& gas)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        WriteTimeCells(r, t);
        Put(r, 3, ReadingKindName(gas.readingKind), kCell);
        int c = 4;
        for (const CSummaryValue& v : gas.columns) {
            // An unused column takes no cell. Values therefore stand under their gas only while
            // the used slots come in the same order as the installed sensors in AddGasHeading.
            if (v.slot < 0) continue;
            Put(r, c++, v.logged ? FormatResolution(v.value, m_timeline.sensors[static_cast<size_t>(v.slot)].resolution) : "---",
                kValue);
        }
        ++m_row;
    }

    // Both readings come from one event, so the pressure and temperature rows carry the same time.
    void AddAtmosphericBlock(std::time_t t, const CAtmosphericSummaryEvent& a)
    {
        m_g.AppendRows(3);
        const int r = m_row;
        Apply(r - 1, 1, 5, kDotBottom);
        Apply(r, 1, 4, kHeading);
        Apply(r, 1, 4, kDotBottom);
        Put(r, 1, "Atmospheric", kDotLeft);
        Apply(r, 3, kDotRight);
        for (int c = 4; c <= 5; ++c) {
            Apply(r, c, kHeading);
            Apply(r, c, kCentre);
            Apply(r, c, kDotBottom);
            Apply(r, c, kDotRight);
        }
        m_g.SetValue(r, 4, "Min");
        m_g.SetValue(r, 5, "Max");
        WriteTimeCells(r + 1, t);
        Put(r + 1, 3, "Pressure", kCell);
        Put(r + 1, 4, Format("%d mm", a.pressureMin), kValue);
        Put(r + 1, 5, Format("%d mm", a.pressureMax), kValue);
        WriteTimeCells(r + 2, t);
        Put(r + 2, 3, "Temperature", kCell);
        Put(r + 2, 4, Format("%d C", a.temperatureMin), kCell);
        Put(r + 2, 5, Format("%d C", a.temperatureMax), kCell);
        m_row += 3;
    }

    void AddEventsHeading()
    {
        m_g.AppendRows(1);
        const int r = m_row;
        Apply(r, 1, 7, kHeading);
        Apply(r, 1, 7, kDotBottom);
        Put(r, 1, "Events", kDotLeft);
        Apply(r, 2, kDotRight);
        static const char* const kTexts[] = {"Type", "Code", "", "Location", "Value"};
        for (int c = 3; c <= 7; ++c) {
            // Column 5 is covered by Code, which spans columns 4 and 5; its empty entry keeps the
            // index at c - 3.
            if (c != 5) m_g.SetValue(r, c, kTexts[c - 3]);
            Apply(r, c, kCentre);
            Apply(r, c, kDotRight);
            Apply(r, c, kDotBottom);
        }
        m_g.SetCovered({r, 4, r, 5});
        ++m_row;
    }

    // One event row from its four texts; `withCells` false leaves (r,6) and (r,7) alone.
    void WriteEventCells(int r, std::time_t t, const std::string& type, const std::string& code,
                         const std::string& location, const std::string& value, bool withCells = true)
    {
        WriteTimeCells(r, t);
        Put(r, 3, type, kCell);
        m_g.SetCovered({r, 4, r, 5});
        Put(r, 4, code, kCell);
        if (!withCells) return;
        Put(r, 6, location, kCell);
        if (!value.empty()) m_g.SetValue(r, 7, value);
        Apply(r, 7, kCell);
    }

    void AddEventRow(std::time_t t, const CEventWords& w)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        // These borders go on first because WriteEventCells skips columns 6 and 7 for an event
        // without a location; the row still gets its bottom line and right edge.
        Apply(r, 4, kCentre);
        Apply(r, 4, 7, kDotBottom);
        Apply(r, 7, kDotRight);
        WriteEventCells(r, t, w.type, w.code, w.location, {}, w.hasLocation);
        ++m_row;
    }

    void AddAlarmRow(std::time_t t, const CEventWords& w)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        // The red italic survives WriteEventCells, because kCell sets alignment and the dotted box
        // but neither slant nor colour.
        Apply(r, 3, 7, kAlarmText);
        WriteEventCells(r, t, w.type, w.code, w.location, w.value);
        ++m_row;
    }

    void AddTagRow(std::time_t t, const CEventWords& w)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        Apply(r, 3, 7, kTagText);
        WriteEventCells(r, t, w.type, w.code, w.location, w.value);
        ++m_row;
    }

    grid::CGrid& m_g;
    const CSentrova& m_record;
    const CTimeline m_timeline;
    CSessionReportItems m_items;
    std::vector<CSessionEventRow>* m_alarmRows;
    int m_eventNumber = 0; // the events of all sessions counted from 1, as the incident view numbers them
    int m_row = 8;
    // Maps a style id and operation to the resulting style id. The ids belong to the styles of
    // m_g, so the cache cannot serve another grid.
    std::unordered_map<uint64_t, StyleId> m_cache;
};

} // namespace

// Alarm rows are added behind whatever `alarmRows` already holds, and older entries can be shifted
// along with the new ones, so start with an empty list. With null no list is kept.
void FillSessionGrid(grid::CGrid& grid, const CSentrova& record, const CSessionReportItems& items,
                     std::vector<CSessionEventRow>* alarmRows)
{
    CSessionPageWriter(grid, record, items, alarmRows).Fill();
}

namespace {
grid::CGrid SessionPage(const CSentrova& record, std::vector<CSessionEventRow>* alarmRows)
{
    grid::CGrid g = grid::LayoutOrEmpty(grid::kSessionLayout);
    // The settings are matched by position, so their order must follow the fields of
    // CSessionReportItems: gas, events, atmospheric.
    FillSessionGrid(g, record, {record.sessionReportGas, record.sessionReportEvents, record.sessionReportAtmospheric},
                    alarmRows);
    return g;
}
} // namespace

grid::CGrid BuildSessionPage(const CSentrova& record) { return SessionPage(record, nullptr); }

grid::CGrid BuildSessionPage(const CSentrova& record, std::vector<CSessionEventRow>& alarmRows)
{
    return SessionPage(record, &alarmRows);
}

} // namespace vidi::views
