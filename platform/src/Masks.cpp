/*
 * Matches text against file-name masks without regard to case, comparing characters through
 * AnsiUpperChar. '*' matches any run of characters, '?' matches any one character, and "[...]"
 * matches one character from a set that may hold ranges and a leading '!' for negation. MatchSet
 * parses a set and reports whether the character belongs to it, and MatchesMask walks text and
 * mask together, returning to the last '*' to try a longer run on a mismatch.
 */
#include "platform/Masks.h"

#include "platform/Cp1252.h"

namespace plat {

namespace {

// Length of the set at mask[m] ("[...]"), and whether c belongs to it; 0 when the set is not closed.
std::size_t MatchSet(std::string_view mask, std::size_t m, char c, bool& member) {
    std::size_t i = m + 1;
    bool negate = i < mask.size() && mask[i] == '!';
    if (negate) ++i;
    char uc = AnsiUpperChar(c);
    bool in = false;
    while (i < mask.size() && mask[i] != ']') {
        char lo = AnsiUpperChar(mask[i]);
        char hi = lo;
        // "a-z" reads as a range, but a '-' just before ']' is taken literally, so "[a-]" accepts
        // 'a' or '-'.
        if (i + 2 < mask.size() && mask[i + 1] == '-' && mask[i + 2] != ']') {
            hi = AnsiUpperChar(mask[i + 2]);
            i += 2;
        }
        auto u = static_cast<unsigned char>(uc);
        if (u >= static_cast<unsigned char>(lo) && u <= static_cast<unsigned char>(hi)) in = true;
        ++i;
    }
    // An unclosed set returns 0, and the caller then compares the '[' as an ordinary character.
    if (i >= mask.size()) return 0;
    // With '!' the result is inverted: "[!0-9]" accepts any non-digit.
    member = in != negate;
    // The width includes both brackets, so "[a-c]" starting at m gives 5.
    return i - m + 1;
}

} // namespace

bool MatchesMask(std::string_view text, std::string_view mask) {
    std::size_t t = 0, m = 0, starM = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        bool step = false;
        std::size_t width = 1;
        if (m < mask.size()) {
            if (mask[m] == '[') {
                bool member = false;
                std::size_t len = MatchSet(mask, m, text[t], member);
                if (len == 0)
                    step = AnsiUpperChar(mask[m]) == AnsiUpperChar(text[t]);
                else
                    step = member, width = len;
            } else if (mask[m] == '*') {
                // The star first matches nothing. Its mask and text positions are saved so a later
                // mismatch can come back here.
                starM = m++;
                starT = t;
                continue;
            } else {
                step = mask[m] == '?' || AnsiUpperChar(mask[m]) == AnsiUpperChar(text[t]);
            }
        }
        if (step) {
            ++t;
            m += width;
        } else if (starM != std::string_view::npos) {
            // On a mismatch the star takes one more text character and the mask restarts just
            // after it: for "*.txt" against "a.txt" the star takes "a" and ".txt" then matches.
            m = starM + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing stars may match empty text; any other mask left over means the text ended too soon.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace plat
