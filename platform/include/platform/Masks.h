#pragma once
// Mask matching of full paths, as the runtime's mask class does it: case is ignored, "*" matches any run of
// characters including "\", "?" one character, and [a-c] or [!x] a set.

#include <string_view>

namespace plat {

bool MatchesMask(std::string_view text, std::string_view mask);

} // namespace plat
