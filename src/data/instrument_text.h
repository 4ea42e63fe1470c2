// How the instrument compares texts: gas names without regard to case, and a name as the
// instrument keeps it.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace vidi {

// ASCII comparison without regard to case.
inline bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The name as the instrument keeps it: upper case, the first 8 characters, padded with
// blanks to 8 bytes (what the name write sends). Two names are the same on the instrument
// when these are equal ("trail " and "TRAIL").
inline std::string StoredName(const std::string& name)
{
    std::string stored = name.substr(0, 8);
    std::transform(stored.begin(), stored.end(), stored.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    stored.resize(8, ' ');
    return stored;
}

} // namespace vidi
