/*
 * Gives each distinct cell style a small id. The vector leads from id to style and the map from
 * style to id; Intern only appends, so ids already handed out stay valid.
 */
#include "grid/cell_style.h"

#include <functional>

namespace vidi::grid {

// Equal styles must hash equally, so mix in only fields that count for equality.
size_t CStyleTable::Hash::operator()(const CCellStyle& s) const
{
    size_t h = std::hash<std::string>{}(s.fontFamily);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<size_t>(s.pointSize));
    mix((size_t(s.bold) << 0) | (size_t(s.italic) << 1) | (size_t(s.enabled) << 2) | (size_t(s.readOnly) << 3) |
        (size_t(s.mergeVertically) << 4));
    mix((size_t(s.textColour.r) << 16) | (size_t(s.textColour.g) << 8) | s.textColour.b);
    mix((size_t(s.fill.r) << 16) | (size_t(s.fill.g) << 8) | s.fill.b);
    mix((size_t(s.hAlign) << 0) | (size_t(s.vAlign) << 2) | (size_t(s.control) << 4));
    for (Pen p : s.borders) mix(static_cast<size_t>(p));
    if (!s.choices.empty()) mix(std::hash<std::string>{}(s.choices));
    if (!s.tooltip.empty()) mix(std::hash<std::string>{}(s.tooltip));
    return h;
}

CStyleTable::CStyleTable()
{
    // Id 0 must exist from the start, as SetDefault reads and replaces it.
    m_styles.emplace_back();
    m_index.emplace(m_styles.front(), kDefaultStyle);
}

StyleId CStyleTable::Intern(const CCellStyle& style)
{
    auto it = m_index.find(style);
    if (it != m_index.end()) return it->second;
    const auto id = static_cast<StyleId>(m_styles.size());
    m_styles.push_back(style);
    m_index.emplace(style, id);
    return id;
}

void CStyleTable::SetDefault(const CCellStyle& style)
{
    // The default keeps id 0; a style equal to it elsewhere in the table stays valid.
    auto it = m_index.find(m_styles[0]);
    // If the default equals a style already stored as id 3, the map keeps 3 for it. The next
    // change then finds 3, not 0, and must leave that entry alone.
    if (it != m_index.end() && it->second == kDefaultStyle) m_index.erase(it);
    m_styles[0] = style;
    m_index.emplace(style, kDefaultStyle); // keeps an existing entry for an equal style
}

} // namespace vidi::grid
