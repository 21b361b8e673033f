#pragma once
// The program's texts are Windows-1252 byte strings. These are the only places where they cross into
// Unicode: Qt strings, UTF-8 host file names and UTF-8 source literals.

#include <QString>
#include <string>
#include <string_view>

namespace plat {

// Unicode code point of one Windows-1252 byte. The five bytes that the code page leaves undefined map to the
// C1 control of the same value, as Windows' own conversion does, so every byte survives a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// Windows-1252 byte of a code point, or '?' when the code page has none.
char UnicodeToCp1252(char32_t cp);

QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);

std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view cp1252);

// Upper and lower case of Windows-1252 text under the Latin rules that the user's locale applies on Windows
// (accented letters change case too; ß, ÿ and the symbols keep theirs).
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);

} // namespace plat

// Source files are UTF-8; a Portuguese literal becomes Windows-1252 through this suffix: "Genérico"_w.
std::string operator""_w(const char* utf8, std::size_t length);
