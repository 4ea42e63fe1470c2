/*
 * Gives each distinct text a number, its position in m_texts, and finds it again through an index
 * whose keys are views into those same strings.
 */
#include "grid/text_table.h"

namespace vidi::grid {

CTextTable::CTextTable() { Reindex(); }

// The index is not copied: its keys would view the strings of `other`, so it is rebuilt over the
// new copies.
CTextTable::CTextTable(const CTextTable& other) : m_texts(other.m_texts) { Reindex(); }

CTextTable& CTextTable::operator=(const CTextTable& other)
{
    if (this != &other) {
        m_texts = other.m_texts;
        Reindex();
    }
    return *this;
}

void CTextTable::Reindex()
{
    if (m_texts.empty()) m_texts.emplace_back(); // kEmptyText
    m_index.clear();
    m_index.reserve(m_texts.size());
    for (size_t i = 0; i < m_texts.size(); ++i) m_index.emplace(m_texts[i], static_cast<TextId>(i));
}

TextId CTextTable::Intern(std::string_view text)
{
    if (text.empty()) return kEmptyText;
    if (auto it = m_index.find(text); it != m_index.end()) return it->second;
    const auto id = static_cast<TextId>(m_texts.size());
    m_index.emplace(m_texts.emplace_back(text), id);
    return id;
}

} // namespace vidi::grid
