// Words and numbers of the protocols' lines, read in place: every view
// returned points into the text it was given.
#pragma once

#include <cstdint>
#include <string_view>

namespace osprey {

struct Split {
    std::string_view word;
    std::string_view rest;
};

// The text without blanks and tabs at either end.
std::string_view trim(std::string_view text);

// The first word of line and the rest after the blanks that follow it.
Split split(std::string_view line);

// The words of text before the word keyword (as word) and those after it
// (as rest); all of text as word when keyword is not among its words.
Split splitAtWord(std::string_view text, std::string_view keyword);

// A whole non-negative decimal number of any length; values beyond
// LargestNumber are taken as that.
constexpr int LargestNumber = 999999999;
bool readNumber(std::string_view text, int* value);

// A whole decimal number with an optional sign; values beyond
// +-LargeNumber are taken as that.
constexpr std::int64_t LargeNumber = std::int64_t{1} << 62;
bool readLargeNumber(std::string_view text, std::int64_t* value);

// Input text made safe to print back: every control character (and every
// byte past 126) becomes "?", and a text longer than EchoLength is cut to
// that and ends in "...". out holds at least EchoBufferSize bytes.
constexpr int EchoLength = 80;
constexpr int EchoBufferSize = EchoLength + 4;
std::string_view cleanForEcho(std::string_view text, char* out);

// Whether two words are equal but for the case of their letters.
bool sameWordAnyCase(std::string_view a, std::string_view b);

}  // namespace osprey
