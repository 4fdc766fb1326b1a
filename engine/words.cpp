/*
 * Reads words and numbers from protocol lines by narrowing string_views, so trim, split and
 * splitAtWord return views into the text they were given and copy nothing. The number readers
 * clamp at a ceiling instead of overflowing, and cleanForEcho writes into a buffer the caller
 * supplies.
 */
#include "engine/words.h"

namespace osprey {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Only spaces and tabs are stripped; a text made only of blanks comes back as an empty view.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

Split split(std::string_view line) {
    line = trim(line);
    const std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) return {line, {}};
    return {line.substr(0, blank), trim(line.substr(blank))};
}

Split splitAtWord(std::string_view text, std::string_view keyword) {
    text = trim(text);
    for (Split at = split(text); !at.word.empty(); at = split(at.rest)) {
        if (at.word != keyword) continue;
        // The offset is valid because split only narrows views, so at.word points inside text; for
        // "a b moves c" with keyword "moves", before is 4, word is "a b" and rest is "c".
        const std::size_t before = static_cast<std::size_t>(at.word.data() - text.data());
        return {trim(text.substr(0, before)), at.rest};
    }
    return {text, {}};
}

bool readNumber(std::string_view text, int* value) {
    if (text.empty()) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // The test is true exactly when v * 10 + digit would pass LargestNumber; e.g. "1000000000"
        // reaches 100000000 > 99999999 at its last digit and becomes 999999999, and once clamped v
        // stays there.
        v = v > (LargestNumber - (c - '0')) / 10 ? LargestNumber : v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

bool readLargeNumber(std::string_view text, std::int64_t* value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign on its own, such as "-", is rejected here.
    if (text.empty()) return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v > (LargeNumber - (c - '0')) / 10 ? LargeNumber : v * 10 + (c - '0');
    }
    *value = negative ? -v : v;
    return true;
}

std::string_view cleanForEcho(std::string_view text, char* out) {
    // Room needed is 80 kept characters, 3 dots and the terminator, which is EchoBufferSize.
    const bool cut = text.size() > static_cast<std::size_t>(EchoLength);
    if (cut) text = text.substr(0, EchoLength);
    std::size_t n = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out[n++] = byte < ' ' || byte > '~' ? '?' : c;
    }
    if (cut) {
        for (int i = 0; i < 3; ++i) out[n++] = '.';
    }
    out[n] = '\0';
    return {out, n};
}

bool sameWordAnyCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded to lower case, so other bytes must match exactly.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

}  // namespace osprey
