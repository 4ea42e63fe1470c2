// The numeric cell of the grid (the alarm pages' values): per grid row a range and a resolution code; typed
// text is limited to digits and one '.', and a value is checked and rounded down to the
// resolution when the cell is left.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vidi::grid {

constexpr int kNumericEditControl = 62481; // registered control id ("Numeric Edit")

class CNumericEdit {
public:
    static constexpr int kRows = 250;

    struct CResult {
        bool accepted = true;
        std::string text;    // the cell's new text when accepted
        std::string message; // the warning when refused
    };

    void SetFirstRow(int row) { m_firstRow = row; }
    int FirstRow() const { return m_firstRow; }
    // Stores the range and resolution of a grid row (rows outside the table are ignored).
    void SetRowRange(int row, double minimum, double maximum, int resolution);
    bool HasRange(int row) const;

    // Whether `text` may stand in the cell while typing: decimal digits and at most one '.'.
    static bool AcceptsTyping(std::string_view text);
    // The check made when the cell is left (an empty cell is accepted as it is).
    CResult Validate(int row, const std::string& text) const;
    // "Enter a value between ..." for a range, two decimals for resolution codes 5 and up.
    static std::string RangeMessage(double minimum, double maximum, int resolution);

private:
    struct CRowRange {
        double minimum = 0, maximum = 0;
        int resolution = 4;
        bool set = false;
    };
    const CRowRange* Row(int row) const;

    int m_firstRow = 4;
    std::array<CRowRange, kRows> m_rows{};
};

} // namespace vidi::grid
