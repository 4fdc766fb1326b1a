// Numbers and echoed text of the protocols' lines. Numbers of any length are
// read without overflow (the sanitizer build stops on a signed one) and
// saturate; text printed back never carries a control character of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/words.h"

namespace osprey {
namespace {

// One parsing case: the text, whether reading it should succeed, and the value expected; the value
// is compared only when reading succeeds.
struct NumberCase {
    const char* name;
    std::string_view text;
    bool read;
    std::int64_t value;
};

// Lets gtest show a failing case by its name instead of dumping its fields byte by byte.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

// The case names become test-name suffixes, so gtest needs them to be unique and made only of
// letters, digits or underscores.
std::string numberName(const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; }

class LargeNumbers : public ::testing::TestWithParam<NumberCase> {};

// ASSERT_EQ ends the test on a wrong success flag, so a refused case's value of 0 is never
// checked.
TEST_P(LargeNumbers, SaturateAtTheirLimit) {
    std::int64_t value = 0;
    ASSERT_EQ(readLargeNumber(GetParam().text, &value), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(value, GetParam().value);
    }
}

// Texts from "4611686018427387904" upward, including twenty digits past int64's range, all read as
// LargeNumber. Negatives saturate to -LargeNumber. A lone sign or trailing letters are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, LargeNumbers,
    ::testing::Values(NumberCase{"plain", "1000", true, 1000}, NumberCase{"minusOne", "-1", true, -1},
                      NumberCase{"plusSign", "+7", true, 7},
                      NumberCase{"twentyDigits", "18446744073709551615", true, LargeNumber},
                      NumberCase{"pastInt64", "9223372036854775808", true, LargeNumber},
                      NumberCase{"justPastTheLimit", "4611686018427387905", true, LargeNumber},
                      NumberCase{"theLimit", "4611686018427387904", true, LargeNumber},
                      NumberCase{"negativeTwentyDigits", "-99999999999999999999", true, -LargeNumber},
                      NumberCase{"signAlone", "-", false, 0}, NumberCase{"letters", "12a", false, 0}),
    numberName);

class Counts : public ::testing::TestWithParam<NumberCase> {};

// Same table as LargeNumbers, but readNumber stores into an int and its result is compared against
// the case's int64 value.
TEST_P(Counts, SaturateAtTheirLimit) {
    int value = 0;
    ASSERT_EQ(readNumber(GetParam().text, &value), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(value, GetParam().value);
    }
}

// Even nine digits give LargestNumber, so counts saturate before an int's range. A minus sign and
// empty text are refused.
INSTANTIATE_TEST_SUITE_P(Texts, Counts,
                         ::testing::Values(NumberCase{"plain", "40", true, 40},
                                           NumberCase{"nineDigits", "999999999", true, LargestNumber},
                                           NumberCase{"tenDigits", "2147483648", true, LargestNumber},
                                           NumberCase{"twentyDigits", "99999999999999999999", true, LargestNumber},
                                           NumberCase{"noSign", "-1", false, 0}, NumberCase{"empty", "", false, 0}),
                         numberName);

struct EchoCase {
    const char* name;
    std::string text;
    std::string echoed;
};

void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }

std::string echoName(const ::testing::TestParamInfo<EchoCase>& info) { return info.param.name; }

class Echo : public ::testing::TestWithParam<EchoCase> {};

// The result of cleanForEcho, which is given the EchoBufferSize buffer, must equal the expected
// text exactly.
TEST_P(Echo, IsCleanedAndShortened) {
    char out[EchoBufferSize];
    EXPECT_EQ(cleanForEcho(GetParam().text, out), GetParam().echoed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Echo,
    ::testing::Values(EchoCase{"plain", "foo bar", "foo bar"},
                      EchoCase{"carriageReturn", "foo\rbestmove a1a1", "foo?bestmove a1a1"},
                      EchoCase{"escapeAndDelete", "a\x1b[2J\x7f", "a?[2J?"},
                      EchoCase{"bytesPastAscii", "caf\xc3\xa9", "caf??"},
                      EchoCase{"longestKept", std::string(EchoLength, 'x'), std::string(EchoLength, 'x')},
                      EchoCase{"longerCut", std::string(EchoLength + 1, 'x'), std::string(EchoLength, 'x') + "..."}),
    echoName);

}  // namespace
}  // namespace osprey
