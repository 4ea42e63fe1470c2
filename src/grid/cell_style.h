// The look and behaviour of a grid cell, and the table that keeps each distinct style
// once so that a page of many thousand rows holds a small index per cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vidi::grid {

struct CColour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const CColour&) const = default;
};

enum class HAlign : uint8_t { Left, Centre, Right };
enum class VAlign : uint8_t { Top, Centre, Bottom };
enum class Pen : uint8_t { None, Dotted, Solid }; // 1 pixel, black
enum class Side : uint8_t { Left, Top, Right, Bottom };

// What a cell is when the user works with it.
enum class Control : uint8_t {
    StaticText,   // read-only text
    Edit,         // free text
    NumericEdit,  // digits and one '.', checked against a range when left
    Combo,        // a choice list; the value is the 0-based index
    CheckBox,     // value "1" or "0"
    PushButton,   // the value is the caption
    Bitmap,       // the value names the picture: #BMP("NAME")
    ColourSwatch, // draws its fill colour
};

struct CCellStyle {
    std::string fontFamily = "Arial";
    int pointSize = 8;
    bool bold = false;
    bool italic = false;
    CColour textColour{};
    CColour fill{255, 255, 255};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    std::array<Pen, 4> borders{}; // by Side
    bool enabled = true;
    bool readOnly = false;
    bool mergeVertically = false; // equal texts of a column run may draw as one cell
    Control control = Control::Edit;
    std::string choices; // '\n'-separated choice list of a combo
    std::string tooltip;

    Pen Border(Side s) const { return borders[static_cast<size_t>(s)]; }
    CCellStyle& SetBorder(Side s, Pen p)
    {
        borders[static_cast<size_t>(s)] = p;
        return *this;
    }
    bool operator==(const CCellStyle&) const = default;
};

using StyleId = uint32_t;
constexpr StyleId kDefaultStyle = 0;

class CStyleTable {
public:
    CStyleTable();
    StyleId Intern(const CCellStyle& style);
    const CCellStyle& Get(StyleId id) const { return m_styles[id < m_styles.size() ? id : 0]; }
    void SetDefault(const CCellStyle& style);
    size_t Size() const { return m_styles.size(); }

private:
    struct Hash {
        size_t operator()(const CCellStyle& s) const;
    };
    std::vector<CCellStyle> m_styles;
    std::unordered_map<CCellStyle, StyleId, Hash> m_index;
};

} // namespace vidi::grid
