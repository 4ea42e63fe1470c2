// The texts of a grid's cells, each distinct text kept once: a page of many thousand rows
// repeats its dates, times and values, and a cell holds only the number of its text.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vidi::grid {

using TextId = uint32_t;
constexpr TextId kEmptyText = 0;

class CTextTable {
public:
    CTextTable();
    CTextTable(const CTextTable& other);
    CTextTable& operator=(const CTextTable& other);
    CTextTable(CTextTable&&) noexcept = default;
    CTextTable& operator=(CTextTable&&) noexcept = default;

    TextId Intern(std::string_view text);
    const std::string& Get(TextId id) const { return m_texts[id < m_texts.size() ? id : kEmptyText]; }
    size_t Size() const { return m_texts.size(); }

private:
    void Reindex();

    // A deque keeps its elements in place as it grows: the index's keys view into them.
    std::deque<std::string> m_texts;
    std::unordered_map<std::string_view, TextId> m_index;
};

} // namespace vidi::grid
