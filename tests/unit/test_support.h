// Small helpers shared by the unit tests.
#pragma once

#include "data/ole_date_time.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vidi::test {

inline std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(static_cast<uint8_t>(b));
    return out;
}

// Data padded with zeros to `size` bytes (decoders read fixed lengths).
inline std::vector<uint8_t> Padded(std::initializer_list<int> list, size_t size)
{
    std::vector<uint8_t> out = Bytes(list);
    out.resize(size < out.size() ? out.size() : size, 0);
    return out;
}

inline std::string Local(std::time_t t) { return FormatTime(t, "%Y-%m-%d %H:%M:%S"); }

} // namespace vidi::test
