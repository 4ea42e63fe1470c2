// The text of the limit tables shipped in resources/limits/, built into the program.
#pragma once

#include <string_view>

namespace vidi::exposure {

// The CSV text of the shipped table `name` ("osha", "niosh", "eu"); empty for others.
std::string_view BuiltInLimitText(std::string_view name);

} // namespace vidi::exposure
