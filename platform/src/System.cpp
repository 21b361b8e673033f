/*
 * Splits a command line into arguments by the Windows rules. Spaces and tabs separate arguments
 * outside quotes, and a quote toggles a quoted run. Backslashes stay literal unless a quote
 * follows them.
 */
#include "platform/System.h"

namespace plat {

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size()) break;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == '\\')
                    ++slashes, ++i;
                // Before a quote, each pair of backslashes gives one backslash, and an odd one
                // left over escapes the quote. Three backslashes and a quote give one backslash
                // and a literal quote.
                if (i < line.size() && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (line[i] == '"') {
                // Two quotes inside a quoted run stand for one quote.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        // An argument written only as a pair of quotes still reaches this push and is kept as an
        // empty string.
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace plat
