#include "views/datalog/session_page.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/string_table.h"
#include "grid/layouts.h"
#include "views/datalog/datalog_header.h"
#include "views/datalog/report_styles.h"
#include "views/datalog/session_wording.h"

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
        : m_g(g), m_record(record), m_items(items), m_alarmRows(alarmRows)
    {
    }

    void Fill()
    {
        m_g.AppendRows(8);
        if (m_g.ColCount() < 9) m_g.SetColCount(9);
        WriteDatalogHeader(m_g, m_record, {5, 6, 4});
        m_row = 8;
        for (const CSessionItem& session : m_record.Sessions()) {
            if (!session.shownInReport) {
                m_eventNumber += static_cast<int>(session.events.size());
                continue;
            }
            m_g.AppendRows(1);
            ++m_row;
            WriteSession(session);
        }
    }

private:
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

    void WriteSession(const CSessionItem& session)
    {
        AddSessionHeader(session);
        int s = m_row; // status position
        bool gasHeading = false, eventsHeading = false;
        for (const CSessionEvent& e : session.events) {
            const uint8_t* d = e.data.data();
            ++m_eventNumber;
            switch (e.kind) {
            case 0x10:
            case 0x11:
            case 0x12:
                AddStatusRow(s, e);
                if (m_alarmRows)
                    for (CSessionEventRow& row : *m_alarmRows)
                        if (row.row >= s) ++row.row;
                ++s;
                ++m_row;
                break;
            case 0x13:
                if (!m_items.gas) break;
                if (!gasHeading) AddGasHeading();
                gasHeading = true;
                AddGasRow(e);
                break;
            case 0x14:
                if (m_items.atmospheric) AddAtmosphericBlock(e);
                break;
            case 0x20:
            case 0x21:
            case 0x22:
                if (!m_items.events) break;
                if (!eventsHeading) AddEventsHeading();
                eventsHeading = true;
                if (e.kind == 0x20) AddEventRow(e.time, d);
                else if (e.kind == 0x21) {
                    if (m_alarmRows) m_alarmRows->push_back({m_row, m_eventNumber});
                    AddAlarmRow(e.time, d);
                }
                else AddTagRow(e.time, d);
                break;
            default: break;
            }
        }
    }

    void AddSessionHeader(const CSessionItem& session)
    {
        m_g.AppendRows(2);
        const int r = m_row;
        const bool lifeHeader = ClassRow(m_record).instrumentLifeHeader;
        Put(r, 1, lifeHeader ? InstrumentLifeText(m_record) : std::string("Session:"), kTitle);
        if (!lifeHeader) {
            Apply(r, 2, 9, kTitle);
            m_g.SetValue(r, 2,
                         Format("%s  %s  -  %s  %s", FormatTime(session.startTime, "%m/%d/%y").c_str(),
                                FormatTime(session.startTime, "%I:%M %p").c_str(),
                                FormatTime(session.endTime, "%m/%d/%y").c_str(),
                                FormatTime(session.endTime, "%I:%M %p").c_str()));
            m_g.SetValue(r, 7, "Duration:");
            Put(r, 8, Format("%0#.2f", double(session.endTime - session.startTime) / 3600.0), kDuration);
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
            for (int c = 1; c <= 9; ++c)
                if (c != 6) m_g.SetValue(h, c, kTexts[c - 1]);
            m_g.SetCovered({h, 5, h, 6});
        }
        // The session's title and column headings stay on top of its rows.
        m_g.AddHeadingRows(r, h);
        m_row += 2;
    }

    void WriteTimeCells(int r, std::time_t t)
    {
        Put(r, 1, FormatTime(t, "%m-%d-%Y"), kDate);
        Put(r, 2, FormatTime(t, "%I:%M:%S %p"), kTime);
    }

    void AddStatusRow(int s, const CSessionEvent& e)
    {
        m_g.InsertRows(s, 1);
        const CStatusWords w = WordStatus(e.kind, e.data.data());
        WriteTimeCells(s, e.time);
        Put(s, 3, w.state, kCell);
        Apply(s, 4, 8, kCell);
        m_g.SetValue(s, 4, w.mode);
        m_g.SetCovered({s, 5, s, 6});
        m_g.SetValue(s, 5, w.battery);
        m_g.SetValue(s, 7, w.volts);
        m_g.SetValue(s, 8, w.hours);
        Put(s, 9, w.info, kCell);
    }

    void AddGasHeading()
    {
        m_g.AppendRows(1);
        const int r = m_row;
        Apply(r - 1, 1, 4, kDotBottom);
        Apply(r, 1, 4, kHeading);
        Apply(r, 1, 4, kDotBottom);
        Put(r, 1, "Gas Readings", kDotLeft);
        Apply(r, 3, kDotRight);
        int c = 4;
        for (int slot = 0; slot < 5; ++slot) {
            const CSensorData& sensor = m_record.sensors[static_cast<size_t>(slot)];
            if (!sensor.hasData) continue;
            Apply(r - 1, c, kDotBottom);
            Put(r, c, sensor.gasName, kBoldBlueCentre);
            Apply(r, c, kDotRight);
            Apply(r, c, kDotBottom);
            ++c;
        }
        ++m_row;
    }

    void AddGasRow(const CSessionEvent& e)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        const uint8_t* d = e.data.data();
        WriteTimeCells(r, e.time);
        Put(r, 3, ReadingKindName(d[0]), kCell);
        int installed[5], installedCount = 0;
        for (int slot = 0; slot < 5; ++slot)
            if (m_record.sensors[static_cast<size_t>(slot)].hasData) installed[installedCount++] = slot;
        const bool bySlot = m_record.general.firmware >= 3.0f;
        int c = 4, next = 2;
        for (int k = 0; k < 5; ++k) {
            int slot = -1;
            if (bySlot) slot = m_record.sensors[static_cast<size_t>(k)].hasData ? k : -1;
            else if (k < installedCount) slot = installed[k];
            if (slot < 0) continue;
            std::string text = "---";
            if ((d[1] >> k) & 1) {
                if (next + 1 < e.dataLength && next + 1 < static_cast<int>(e.data.size())) {
                    const auto raw = static_cast<int16_t>((d[next] << 8) | d[next + 1]);
                    text = m_record.sensors[static_cast<size_t>(slot)].FormatValue(raw);
                }
                next += 2;
            }
            Put(r, c++, std::move(text), kValue);
        }
        ++m_row;
    }

    void AddAtmosphericBlock(const CSessionEvent& e)
    {
        m_g.AppendRows(3);
        const int r = m_row;
        const uint8_t* d = e.data.data();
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
        WriteTimeCells(r + 1, e.time);
        Put(r + 1, 3, "Pressure", kCell);
        Put(r + 1, 4, Format("%d mm", (d[0] << 8) | d[1]), kValue);
        Put(r + 1, 5, Format("%d mm", (d[2] << 8) | d[3]), kValue);
        WriteTimeCells(r + 2, e.time);
        Put(r + 2, 3, "Temperature", kCell);
        Put(r + 2, 4, Format("%d C", int(d[4])), kCell);
        Put(r + 2, 5, Format("%d C", int(d[5])), kCell);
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

    void AddEventRow(std::time_t t, const uint8_t* d)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        Apply(r, 4, kCentre);
        Apply(r, 4, 7, kDotBottom);
        Apply(r, 7, kDotRight);
        const CEventWords w = WordEvent(m_record, d[0], d[1]);
        WriteEventCells(r, t, w.type, w.code, w.location, {}, w.hasLocation);
        ++m_row;
    }

    void AddAlarmRow(std::time_t t, const uint8_t* d)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        Apply(r, 3, 7, kAlarmText);
        const int number = d[0];
        const int raw = (d[2] << 8) | d[3];
        const bool known = number >= 1 && number <= 5 && m_record.sensors[static_cast<size_t>(number - 1)].hasData;
        const CSensorData* sensor = known ? &m_record.sensors[static_cast<size_t>(number - 1)] : nullptr;
        WriteEventCells(r, t, "Alarm", d[1] <= 6 ? StringOr(ids::kAlarmTypeNone + d[1], "") : Format("Type %d", int(d[1])),
                        sensor ? sensor->gasName : Format("Site: %d", number),
                        sensor ? sensor->FormatValue(raw) : Format("%d", raw));
        ++m_row;
    }

    void AddTagRow(std::time_t t, const uint8_t* d)
    {
        m_g.AppendRows(1);
        const int r = m_row;
        Apply(r, 3, 7, kTagText);
        const auto number = static_cast<int32_t>((uint32_t(d[1]) << 24) | (uint32_t(d[2]) << 16) | (uint32_t(d[3]) << 8) | d[4]);
        WriteEventCells(r, t, "Tag", TagText(d + 5), Format("Id: %d", int(d[0])), Format("%d", number));
        ++m_row;
    }

    grid::CGrid& m_g;
    const CSentrova& m_record;
    CSessionReportItems m_items;
    std::vector<CSessionEventRow>* m_alarmRows;
    int m_eventNumber = 0; // the events of all sessions counted from 1, as the incident view numbers them
    int m_row = 8;
    std::unordered_map<uint64_t, StyleId> m_cache;
};

} // namespace

void FillSessionGrid(grid::CGrid& grid, const CSentrova& record, const CSessionReportItems& items,
                     std::vector<CSessionEventRow>* alarmRows)
{
    CSessionPageWriter(grid, record, items, alarmRows).Fill();
}

namespace {
grid::CGrid SessionPage(const CSentrova& record, std::vector<CSessionEventRow>* alarmRows)
{
    grid::CGrid g = grid::LayoutOrEmpty(grid::kSessionLayout);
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
