/*
 * Splits and rebuilds path strings using only string work, treating both '\' and '/' as
 * delimiters. LastDelimiter finds the last delimiter, or optionally a drive colon, and the Extract
 * functions cut the path around that point, while the Include/Exclude and ChangeFileExt functions
 * adjust a path's end.
 */
#include "platform/Paths.h"

namespace plat {

bool IsPathDelimiter(char c) {
    return c == '\\' || c == '/';
}

namespace {
// Scans backwards and returns npos when there is no delimiter; withColon lets "C:file.txt" split
// right after "C:".
std::size_t LastDelimiter(std::string_view path, bool withColon) {
    for (std::size_t i = path.size(); i > 0; --i) {
        char c = path[i - 1];
        if (IsPathDelimiter(c) || (withColon && c == ':')) return i - 1;
    }
    return std::string_view::npos;
}
} // namespace

std::string ExtractFilePath(std::string_view path) {
    std::size_t p = LastDelimiter(path, true);
    // The delimiter is kept: "C:\a\b.txt" gives "C:\a\".
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view path) {
    std::size_t p = LastDelimiter(path, true);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    std::string name = ExtractFileName(path);
    // Searching only the name stops a dot in a folder from counting: "C:\v1.2\readme" has no
    // extension. The result includes the dot, as in ".txt".
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ExtractFileDir(std::string_view path) {
    std::string dir = ExtractFilePath(path);
    // A drive root keeps its backslash: "C:\" stays a folder, "C:" alone would mean the current one.
    if (dir.size() > 1 && IsPathDelimiter(dir.back()) && !(dir.size() == 3 && dir[1] == ':')) dir.pop_back();
    return dir;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    // An empty path also gets a delimiter and becomes "\".
    if (out.empty() || !IsPathDelimiter(out.back())) out += '\\';
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (!out.empty() && IsPathDelimiter(out.back())) out.pop_back();
    return out;
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::string name = ExtractFileName(path);
    std::size_t dot = name.rfind('.');
    // cut is the position of the name's dot within the whole path; with no dot the extension is
    // appended, so "a\b" gives "a\b.txt" and "a\b.c" gives "a\b.txt".
    std::size_t cut = dot == std::string::npos ? path.size() : path.size() - name.size() + dot;
    return std::string(path.substr(0, cut)) + std::string(ext);
}

} // namespace plat
