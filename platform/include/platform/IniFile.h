#pragma once
// Private-profile (ini) files read with the Windows rules: a missing file, section or key gives the default;
// section and key names are compared ignoring case; blanks around names and values are dropped, and a value
// in matching quotes loses them. Files are Windows-1252 text.

#include <string>
#include <string_view>

namespace plat {

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName);
// Writes or replaces one key, creating the file and section when missing; the file is replaced whole.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName);

} // namespace plat
