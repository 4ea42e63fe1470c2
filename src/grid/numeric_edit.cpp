#include "grid/numeric_edit.h"

#include "data/format.h"
#include "data/sensor_data.h"

#include <cmath>
#include <cstdlib>

namespace vidi::grid {

void CNumericEdit::SetRowRange(int row, double minimum, double maximum, int resolution)
{
    const int i = row - m_firstRow;
    if (i < 0 || i >= kRows) return;
    m_rows[static_cast<size_t>(i)] = {minimum, maximum, resolution, true};
}

const CNumericEdit::CRowRange* CNumericEdit::Row(int row) const
{
    const int i = row - m_firstRow;
    return i < 0 || i >= kRows ? nullptr : &m_rows[static_cast<size_t>(i)];
}

bool CNumericEdit::HasRange(int row) const
{
    const CRowRange* r = Row(row);
    return r && r->set;
}

bool CNumericEdit::AcceptsTyping(std::string_view text)
{
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            if (++dots > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string CNumericEdit::RangeMessage(double minimum, double maximum, int resolution)
{
    return Format(resolution >= 5 ? "Enter a value between %0#.2f and %0#.2f" : "Enter a value between %0.f and %0.f",
                  minimum, maximum);
}

CNumericEdit::CResult CNumericEdit::Validate(int row, const std::string& text) const
{
    if (text.empty()) return {true, text, {}};
    const CRowRange* range = Row(row);
    const CRowRange none{};
    const CRowRange& r = range ? *range : none;
    if (!AcceptsTyping(text)) return {false, {}, RangeMessage(r.minimum, r.maximum, r.resolution)};
    const double x = std::strtod(text.c_str(), nullptr);
    if (x < r.minimum || x > r.maximum) return {false, {}, RangeMessage(r.minimum, r.maximum, r.resolution)};
    // A small tolerance keeps 12.5 from becoming 12.45 through binary rounding.
    const double raw = std::floor(x * InverseResolutionFactor(r.resolution) + 1e-9);
    return {true, FormatResolution(raw * ResolutionFactor(r.resolution), r.resolution), {}};
}

} // namespace vidi::grid
