#include "views/datalog/periodic_page.h"

#include "data/class_table.h"
#include "data/format.h"
#include "grid/layouts.h"
#include "views/datalog/datalog_header.h"
#include "views/datalog/report_styles.h"
#include "views/instrument/page_rules.h"

#include <array>
#include <unordered_map>

namespace vidi::views {

using grid::CCellStyle;
using grid::CRange;
using grid::HAlign;
using grid::Pen;
using grid::Side;
using grid::StyleId;
using grid::VAlign;

namespace {

constexpr int kFirstDataRow = 12;

void HeadingStyle(CCellStyle& s)
{
    s.bold = true;
    s.textColour = kHeadingBlue;
    s.hAlign = HAlign::Centre;
    s.vAlign = VAlign::Centre;
}

void DataStyle(CCellStyle& s)
{
    s.hAlign = HAlign::Right;
    s.vAlign = VAlign::Centre;
}

template <typename Fn> StyleId Derive(grid::CGrid& g, Fn&& change)
{
    CCellStyle s = g.Styles().Get(grid::kDefaultStyle);
    change(s);
    return g.Intern(s);
}

// The styles of the data rows, made once per page.
struct CRowStyles {
    StyleId date, time, data, value;
    explicit CRowStyles(grid::CGrid& g)
    {
        date = Derive(g, [](CCellStyle& s) {
            s.hAlign = HAlign::Centre;
            DottedBoxWithLeft(s);
        });
        time = Derive(g, [](CCellStyle& s) {
            s.hAlign = HAlign::Centre;
            DottedBox(s);
        });
        data = Derive(g, DataStyle);
        value = Derive(g, [](CCellStyle& s) {
            DataStyle(s);
            DottedBox(s);
        });
    }
};

void WriteHeadings(grid::CGrid& g, const CSentrova& record)
{
    g.ModifyStyle(10, 1, [](CCellStyle& s) {
        s.SetBorder(Side::Top, Pen::Solid).SetBorder(Side::Left, Pen::Dotted).SetBorder(Side::Right, Pen::Dotted);
    });
    g.ModifyStyle(10, 2, [](CCellStyle& s) { s.SetBorder(Side::Top, Pen::Solid).SetBorder(Side::Right, Pen::Dotted); });
    g.ModifyStyle(CRange{11, 1, 11, 2}, HeadingStyle);
    g.SetValue(11, 1, "Date");
    g.ModifyStyle(11, 1, DottedBoxWithLeft);
    g.SetValue(11, 2, "Time");
    g.ModifyStyle(11, 2, DottedBox);

    const int oxygen = PeriodicOxygenSlot(record);
    int c = 3;
    for (int slot : PeriodicSensorSlots(record)) {
        g.SetCovered({10, c, 10, c + 1});
        g.SetValue(10, c, record.sensors[static_cast<size_t>(slot)].gasName);
        g.ModifyStyle(CRange{10, c, 10, c + 1}, [](CCellStyle& s) {
            HeadingStyle(s);
            s.SetBorder(Side::Top, Pen::Solid).SetBorder(Side::Bottom, Pen::Dotted).SetBorder(Side::Right, Pen::Dotted);
        });
        g.ModifyStyle(CRange{11, c, 11, c + 1}, [](CCellStyle& s) {
            HeadingStyle(s);
            DottedBox(s);
        });
        const bool isOxygen = slot == oxygen;
        g.SetValue(11, c, isOxygen ? "Min" : "Avg");
        g.SetValue(11, c + 1, isOxygen ? "Max" : "Peak");
        c += 2;
    }
}

// The value texts of one page in the grid's text table, found per sensor slot and raw
// value: a log repeats its raw values many times, and formatting them is the costliest
// part of building the page.
class CValueTexts {
public:
    CValueTexts(const CSentrova& record, grid::CGrid& g) : m_record(record), m_grid(g), m_na(g.InternText("NA")) {}
    grid::TextId Text(size_t slot, int32_t raw)
    {
        auto [it, added] = m_texts[slot].try_emplace(raw);
        if (added) it->second = m_grid.InternText(m_record.sensors[slot].FormatValue(raw));
        return it->second;
    }
    grid::TextId NotAvailable() const { return m_na; }

private:
    const CSentrova& m_record;
    grid::CGrid& m_grid;
    grid::TextId m_na;
    std::array<std::unordered_map<int32_t, grid::TextId>, 5> m_texts;
};

void WriteTimeCells(grid::CGrid& g, int r, std::time_t t, const CRowStyles& st)
{
    g.SetCell(r, 1, FormatTime(t, "%m-%d-%Y"), st.date);
    g.SetCell(r, 2, FormatTime(t, "%I:%M:%S %p"), st.time);
    for (int c = 3; c <= 12; ++c) g.SetStyle(r, c, st.data);
}

void WriteGasRow(grid::CGrid& g, int r, CValueTexts& texts, const CPGasReading& gas, const std::vector<int>& slots,
                 const CRowStyles& st)
{
    int c = 3;
    for (int slot : slots) {
        const auto i = static_cast<size_t>(slot);
        g.SetCellText(r, c, gas.averagePresent[i] ? texts.Text(i, gas.average[i]) : texts.NotAvailable(), st.value);
        g.SetCellText(r, c + 1, gas.peakPresent[i] ? texts.Text(i, gas.peak[i]) : texts.NotAvailable(), st.value);
        c += 2;
    }
}

void WriteAtmosphericRow(grid::CGrid& g, int r, const CSentrova& record, const CPAtmospheric& a)
{
    const bool temperatureOnly = ClassRow(record).layout == PageLayout::Compact;
    g.SetValue(r, 3, temperatureOnly ? Format("Temperature: %d C", int(a.temperature))
                                     : Format("Atmospheric Reading: Pressure: %d mm: Temperature: %d C",
                                              int(a.pressure), int(a.temperature)));
    g.ModifyStyle(r, 3, [](CCellStyle& s) {
        s.italic = true;
        s.textColour = kReportGreen;
        s.vAlign = VAlign::Centre;
        s.SetBorder(Side::Bottom, Pen::Dotted);
    });
    const int n = record.general.installedCount;
    for (int k = 0; k < n; ++k) g.SetBorder(CRange{r, 3 + 2 * k, r, 4 + 2 * k}, Side::Bottom, Pen::Dotted);
    g.SetBorder(r, 2 + 2 * n, Side::Right, Pen::Dotted);
}

} // namespace

std::vector<int> PeriodicSensorSlots(const CSentrova& record)
{
    std::vector<int> slots;
    const int n = ClassRow(record).sensorSlots;
    for (int i = 0; i < n; ++i)
        if (record.sensors[static_cast<size_t>(i)].hasData) slots.push_back(i);
    return slots;
}

int PeriodicOxygenSlot(const CSentrova& record)
{
    if (!ClassRow(record).oxygenByGasName) return 1;
    for (int i = 0; i < 5; ++i)
        if (EqualsNoCase(record.sensors[static_cast<size_t>(i)].gasName, "O2")) return i;
    return -1;
}

void FillPeriodicGrid(grid::CGrid& g, const CSentrova& record)
{
    const std::vector<CPeriodicItem>& items = record.pdl.Items();
    const int needed = static_cast<int>(items.size()) + kFirstDataRow;
    if (g.RowCount() < needed) g.SetRowCount(needed);
    if (g.ColCount() < 12) g.SetColCount(12);

    WriteDatalogHeader(g, record, {6, 8, 5});
    WriteHeadings(g, record);
    // The column headings stay on top of the readings, on screen and on every printed page.
    g.AddHeadingRows(kFirstDataRow - 2, kFirstDataRow - 1);

    const std::vector<int> slots = PeriodicSensorSlots(record);
    const CRowStyles styles(g);
    CValueTexts texts(record, g);
    int r = kFirstDataRow;
    for (const CPeriodicItem& item : items) {
        if (item.kind == CPeriodicItem::kGas) {
            WriteTimeCells(g, r, item.time, styles);
            WriteGasRow(g, r, texts, item.gas, slots, styles);
            ++r;
        } else if (item.kind == CPeriodicItem::kAtmospheric && record.displayAtmospheric) {
            WriteTimeCells(g, r, item.time, styles);
            WriteAtmosphericRow(g, r, record, item.atmospheric);
            ++r;
        }
    }
}

grid::CGrid BuildPeriodicPage(const CSentrova& record)
{
    grid::CGrid g = grid::LayoutOrEmpty(grid::kPeriodicLayout);
    FillPeriodicGrid(g, record);
    return g;
}

} // namespace vidi::views
