/*
 * Computes gas exposure per shift from a record and lays it out as a table with limits,
 * percentages and notes. BuildExposurePage loads the limit table, computes the result and then
 * drives a writer, whose Styles call must come before Header and the Shift calls because they use
 * the style ids it sets. The writer moves m_row down the grid and, while writing cells, also
 * records which rows belong to which sensor and which red cells open an incident. RowAt and LinkAt
 * later answer from those two lists.
 */
#include "views/exposure/exposure_page.h"

#include "data/format.h"
#include "data/ole_date_time.h"
#include "exposure/exposure_record.h"
#include "exposure/exposure_text.h"
#include "grid/layout_kit.h"
#include "views/datalog/report_styles.h"

#include <algorithm>

namespace vidi::views {

using grid::CCellStyle;
using grid::HAlign;
using grid::Pen;
using grid::Side;
using grid::StyleId;
using grid::VAlign;
using namespace exposure;

namespace {

constexpr grid::CColour kOverText{180, 0, 0};
constexpr grid::CColour kOverFill{255, 205, 205};

std::string Number(const std::optional<double>& v) { return v ? Format("%.2f", *v) : std::string{}; }

std::string TimeText(std::time_t t) { return FormatTime(t, "%m/%d/%y %I:%M %p"); }

// A name without a title of its own, such as the path of a user's table, is shown as it is.
std::string TableTitle(const std::string& name)
{
    if (name == "osha") return "OSHA PEL";
    if (name == "niosh") return "NIOSH REL";
    if (name == "eu") return "EU indicative limits";
    return name;
}

class CExposureWriter {
public:
    CExposureWriter(CExposurePage& page) : m_page(page), m_g(page.grid) {}

    // Builds styles by changing a copy step by step, so the order of the steps counts. m_value is
    // m_text aligned to the right, and m_over is m_value with the red colours, bold type and
    // tooltip added.
    void Styles()
    {
        CCellStyle base;
        base.vAlign = VAlign::Centre;
        m_g.SetDefaultStyle(base);
        CCellStyle s = base;
        s.bold = true;
        s.pointSize = 10;
        s.textColour = kHeadingBlue;
        m_title = m_g.Intern(s);
        s.pointSize = 8;
        m_heading = m_g.Intern(s);
        CCellStyle c = base;
        c.bold = true;
        c.hAlign = HAlign::Centre;
        DottedBoxWithLeft(c);
        c.SetBorder(Side::Top, Pen::Solid);
        m_columnHeading = m_g.Intern(c);
        CCellStyle t = base;
        DottedBoxWithLeft(t);
        m_text = m_g.Intern(t);
        t.hAlign = HAlign::Right;
        m_value = m_g.Intern(t);
        t.textColour = kOverText;
        t.fill = kOverFill;
        t.bold = true;
        t.tooltip = "Double-click: the readings around this moment";
        m_over = m_g.Intern(t);
    }

    void Header(const CSentrova& record, const CExposureSettings& settings)
    {
        m_g.SetCell(1, 1, "Exposure per Shift", m_title);
        // The serial number is padded with zeros to eight digits, so 1234 shows as 00001234.
        std::string who = Format("Serial Number: %08d", static_cast<int>(record.general.serialNumber));
        if (!record.general.name.empty()) who = record.general.name + "  -  " + who;
        m_g.SetCell(2, 1, who, m_heading);
        const CExposureResult& r = m_page.result;
        std::string limits = "Limits: " + (r.table.empty() ? std::string("none") : TableTitle(r.table));
        // When the table could not be read, the line says "none" or the table's title and then
        // gives the reason in brackets.
        if (!m_page.problem.empty()) limits += " (" + m_page.problem + ")";
        m_g.SetCell(3, 1, limits, m_heading);
        std::string method = "Method: " + MethodText(r.method, r.briefScala);
        if (settings.shiftGapMinutes > 0) method += Format("; shifts also end at gaps of %d min", settings.shiftGapMinutes);
        m_g.SetCell(4, 1, method, m_heading);
        m_g.SetValue(5, 1, "Instrument set points: the sensor's TWA and STEL alarms, with the percentage reached. "
                           "Over-limit cells are red; double-click one for the readings around it.");
        // From here m_row is the last row used. Shift goes two rows further, so the first shift
        // has its title in row 8, its column headings in 9 and its first sensor in 10.
        m_row = 6;
        if (r.shifts.empty()) m_g.SetValue(++m_row, 1, "The periodic log holds no gas readings.");
    }

    // Writes the title, the column headings, one row per sensor and, if there are any, the sources
    // of the limits. `index` counts from 0 and must be below the number of shifts; the title shows
    // it from 1.
    void Shift(std::size_t index)
    {
        const CShiftExposure& shift = m_page.result.shifts[index];
        m_row += 2;
        m_g.SetCell(m_row, 1,
                    Format("Shift %zu:  %s  -  %s   (%.2f hours, interval %d s)", index + 1, TimeText(shift.start).c_str(),
                           TimeText(shift.end).c_str(), static_cast<double>(shift.end - shift.start) / 3600.0,
                           shift.intervalSeconds),
                    m_heading);
        const int first = m_row;
        ++m_row;
        // One text per column in the order of ExposureColumn. A new column needs an entry here and
        // in kWidths, or its heading stays a null pointer and its width 0.
        static const char* const kHeadings[kExColumnCount] = {
            "Gas", "Units", "Sampled min", "TWA 8 h", "TWA Limit", "% TWA", "STEL 15 min", "STEL Limit", "% STEL",
            "Peak", "Ceiling", "% Ceiling", "Set TWA", "Set STEL", "Notes"};
        for (int c = 1; c <= kExColumnCount; ++c) m_g.SetCell(m_row, c, kHeadings[c - 1], m_columnHeading);
        m_g.AddHeadingRows(first, m_row);
        std::string sources;
        for (std::size_t i = 0; i < shift.sensors.size(); ++i) {
            const CSensorExposure& s = shift.sensors[i];
            ++m_row;
            // Stored as indices, not pointers, so a row still finds its sensor after the page is
            // moved.
            m_page.rows.push_back({m_row, index, i});
            SensorRow(shift, s);
            // A source already contained in the text is not added again, so sensors that share one
            // source name it once.
            if (!s.limitSource.empty() && sources.find(s.limitSource) == std::string::npos)
                sources += (sources.empty() ? "" : "; ") + s.limitSource;
        }
        if (!sources.empty()) m_g.SetValue(++m_row, 1, "Limits from: " + sources);
    }

private:
    void Put(int c, std::string text, StyleId style) { m_g.SetCell(m_row, c, std::move(text), style); }

    // A value with its limit and percentage; red when over, opening the moment `centre`.
    void Compared(int valueCol, const std::optional<double>& value, const std::optional<double>& limit, bool over,
                  std::time_t centre, const std::string& what, const CSensorExposure& s)
    {
        // `over` comes from the caller and is not worked out from the percentage. The value and
        // percentage turn red together while the limit between them stays plain, which relies on
        // the three columns being neighbours in ExposureColumn.
        const StyleId style = over ? m_over : m_value;
        Put(valueCol, Number(value), style);
        Put(valueCol + 1, Number(limit), m_value);
        Put(valueCol + 2, PercentText(Percent(value, limit)), style);
        if (!over) return;
        const std::string title = s.gas + " " + what + " " + Number(value) + " " + s.units + " over the limit " + Number(limit);
        // Both red cells get a link with the same moment and title, so a double-click on either
        // one opens the same view.
        m_page.links.push_back({m_row, valueCol, centre, title});
        m_page.links.push_back({m_row, valueCol + 2, centre, title});
    }

    void SensorRow(const CShiftExposure& shift, const CSensorExposure& s)
    {
        (void)shift;
        Put(kExGas, s.gas, m_text);
        Put(kExUnits, s.units, m_text);
        Put(kExSampled, Format("%.1f", s.sampledMinutes), m_value);
        // An average over the shift has no single moment of its own, so the TWA link is centred on
        // the peak; the STEL link uses the time stored for the STEL.
        Compared(kExTwa, s.twa, s.twaLimit, (s.over & kOverTwa) != 0, s.peakTime, "TWA", s);
        Compared(kExStel, s.stel, s.stelLimit, (s.over & kOverStel) != 0, s.stelTime, "STEL", s);
        // For oxygen the column shows the maximum reading in place of the peak.
        Compared(kExPeak, s.oxygen ? s.maximum : s.peak, s.ceiling, (s.over & kOverCeiling) != 0, s.peakTime, "peak", s);
        // The instrument's set points have flags of their own, so these cells can be red while the
        // cells for the limit table are not, and the other way round.
        Put(kExSetTwa, SetPointText(s.twaSetPoint, s.twa), s.overTwaSetPoint ? m_over : m_value);
        Put(kExSetStel, SetPointText(s.stelSetPoint, s.stel), s.overStelSetPoint ? m_over : m_value);
        if (s.overTwaSetPoint) m_page.links.push_back({m_row, kExSetTwa, s.peakTime, s.gas + " TWA over the instrument's TWA alarm"});
        if (s.overStelSetPoint)
            m_page.links.push_back({m_row, kExSetStel, s.stelTime, s.gas + " STEL over the instrument's STEL alarm"});
        std::string notes = ExposureNotes(s);
        // The note on the limit is left out when the notes already contain it.
        if (!s.limitNote.empty() && notes.find(s.limitNote) == std::string::npos)
            notes += (notes.empty() ? "" : "; ") + s.limitNote;
        Put(kExNotes, notes, m_text);
    }

    CExposurePage& m_page;
    grid::CGrid& m_g;
    int m_row = 1;
    StyleId m_title = 0, m_heading = 0, m_columnHeading = 0, m_text = 0, m_value = 0, m_over = 0;
};

} // namespace

// Returns null for titles, headings and blank rows. BuildExposurePage relies on that to choose the
// lines that run across the table: a sensor row with empty units is not merged, because it is
// found here.
const CExposureRow* CExposurePage::RowAt(int row) const
{
    for (const CExposureRow& r : rows)
        if (r.row == row) return &r;
    return nullptr;
}

// Row and column must both match, so the plain cells beside a red one give null. The pointer is
// good only while `links` is unchanged.
const CExposureLink* CExposurePage::LinkAt(int row, int col) const
{
    for (const CExposureLink& l : links)
        if (l.row == row && l.col == col) return &l;
    return nullptr;
}

CExposurePage BuildExposurePage(const CSentrova& record, const CExposureSettings& settings)
{
    CExposurePage page;
    CExposureOptions options;
    options.method = settings.method;
    options.briefScala = settings.briefScala;
    options.shiftGapMinutes = settings.shiftGapMinutes;
    CLimitTableResult loaded = LoadLimitTable(settings.limits);
    // The options point into `loaded`, which therefore has to live until ComputeExposure has run.
    // Without a table the pointer is left as it was, and the page carries the error text in its
    // header.
    if (loaded.table) options.limits = &*loaded.table;
    else page.problem = loaded.error;
    page.log = ExposureLogOf(record);
    page.result = ComputeExposure(page.log, options);
    // Assigned before the writer starts, since replacing the grid later would drop the cells and
    // style ids already set.
    page.grid = grid::CGrid(6, kExColumnCount);
    CExposureWriter writer(page);
    writer.Styles();
    writer.Header(record, settings);
    for (std::size_t i = 0; i < page.result.shifts.size(); ++i) writer.Shift(i);
    static const int kWidths[kExColumnCount] = {48, 40, 62, 52, 52, 40, 62, 52, 40, 52, 52, 52, 84, 84, 360};
    for (int c = 1; c <= kExColumnCount; ++c) page.grid.SetColWidth(c, kWidths[c - 1]);
    // The header lines and the lines about a whole shift run across the table.
    for (int r = 1; r <= page.grid.RowCount(); ++r)
        if (!page.RowAt(r) && page.grid.Value(r, 2).empty() && !page.grid.Value(r, 1).empty())
            page.grid.SetCovered({r, 1, r, kExColumnCount});
    grid::kit::PutDateAndPageHeader(page.grid, "Page $P of $N");
    return page;
}

} // namespace vidi::views
