// Square text and geometry, checked against squares counted by hand.
#include <gtest/gtest.h>

#include "board/square.h"

namespace osprey {
namespace {

// Squares run from a8 = 0 to h1 = 63 along each rank, so e4 is file 4 plus 8 times row 4, which
// gives 36.
TEST(SquareText, ReadsAndWritesFileLetterAndRankDigit) {
    struct Case {
        const char* text;
        Square square;
    };
    const Case cases[] = {{"a8", 0}, {"h8", 7}, {"a1", 56}, {"h1", 63}, {"e4", 36}, {"e7", 12}, {"d2", 51}};
    for (const Case& c : cases) {
        EXPECT_EQ(squareFromText(c.text), c.square) << c.text;
        // Zero filled, so the text ends after two characters even if only those two are written.
        char text[3] = {};
        writeSquareText(c.square, text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(SquareGeometry, MirrorsAndLastRows) {
    for (Square s = 0; s < SquareCount; ++s) {
        EXPECT_EQ(mirrorFile(mirrorFile(s)), s);
        EXPECT_EQ(mirrorRank(mirrorRank(s)), s);
        // Mirroring both ways is the half turn: a8 = 0 goes to a1 = 56, then to h1 = 63.
        EXPECT_EQ(mirrorFile(mirrorRank(s)), rotateHalfTurn(s));
        EXPECT_EQ(isLastRow(s), s < 8 || s >= 56) << s;
    }
    EXPECT_EQ(mirrorFile(squareFromText("a2")), squareFromText("h2"));
    EXPECT_EQ(mirrorRank(squareFromText("a2")), squareFromText("a7"));
}

}  // namespace
}  // namespace osprey
