// The PGN reader on records as xboard writes them and on the other things a
// PGN may hold: comments of both kinds, nested variations, NAGs, move
// numbers run into moves, a set-up position, and games it cannot follow.
#include <gtest/gtest.h>

#include <sstream>

#include "chess/notation.h"
#include "common/pgn.h"

namespace osprey {
namespace {

// Feeds the text to readPgn through a string stream.
std::vector<records::PgnGame> read(const std::string& text) {
    std::istringstream in(text);
    return records::readPgn(in);
}

// The semicolon comment runs to the end of its line and swallows that 3. Bb5, so the next line
// gives it again; the parentheses inside the braced comment must not open or close a variation.
const char* const TwoGames = R"([Event "Computer Chess Game"]
[White "Osprey-L1600"]
[Black "SF-skill2"]
[Result "1-0"]

1. e4 {+0.30/12 0.4} e5 {-0.25/10 0.3} 2. Nf3 $1 (2. f4 exf4 {a comment with ( and )} (2... d5) 3. Nf3) Nc6 ; a comment to the end of the line 3. Bb5
3. Bb5 3 ... a6 4.Ba4 $14 Nf6 1-0

[White "SF-skill2"]
[Black "Osprey-L1600"]
[FEN "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2"]
[SetUp "1"]
[Result "0-1"]

2. exd6 {+1.00/8} Kd7 3. Kd2 Kxd6 {xboard adjudication: "quoted" words} 0-1
)";

TEST(Pgn, ReadsTwoGamesWithTheirTagsMovesAndResults) {
    const auto games = read(TwoGames);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].tag("White"), "Osprey-L1600");
    EXPECT_EQ(games[0].tag("Black"), "SF-skill2");
    EXPECT_EQ(games[0].tag("FEN"), "");
    // No move from the variations (f4, exf4, d5) appears, and Bb5 only once; $1 and $14, 3 ... a6
    // and 4.Ba4 are all read past.
    EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"}));
    EXPECT_EQ(games[0].result, "1-0");
    EXPECT_EQ(games[0].error, "");
    EXPECT_EQ(games[1].tag("White"), "SF-skill2");
    EXPECT_EQ(games[1].moves, (std::vector<std::string>{"exd6", "Kd7", "Kd2", "Kxd6"}));
    EXPECT_EQ(games[1].result, "0-1");
    EXPECT_EQ(games[1].error, "");
}

TEST(Pgn, PlaysAGameFromItsSetUpPosition) {
    const auto games = read(TwoGames);
    ASSERT_EQ(games.size(), 2u);
    records::PlayedGame played;
    std::string error;
    ASSERT_TRUE(records::playGame(games[1], played, error)) << error;
    ASSERT_EQ(played.moves.size(), 4u);
    // Positions start from the FEN tag, and the first move is the en passant capture to d6.
    EXPECT_EQ(played.positions[0].fen(), "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2");
    EXPECT_EQ(chess::moveToText(played.positions[0], played.moves[0]), "e5d6");
    EXPECT_EQ(chess::moveToText(played.positions[3], played.moves[3]), "d7d6");
}

TEST(Pgn, AGameItCannotFollowIsReportedAndTheNextIsRead) {
    // Game A reads but cannot be played because of Ke3; game B's unclosed brace swallows the rest
    // of the text, game C included, so two games come back.
    const auto games = read(R"([White "A"]
1. e4 e5 2. Ke3 Nc6 1-0
[White "B"]
1. d4 {never closed 1-0
)" "[White \"C\"]\n1. c4 *\n");
    ASSERT_EQ(games.size(), 2u);
    records::PlayedGame played;
    std::string error;
    EXPECT_FALSE(records::playGame(games[0], played, error));
    EXPECT_NE(error.find("Ke3"), std::string::npos) << error;
    EXPECT_EQ(games[1].tag("White"), "B");
    EXPECT_NE(games[1].error, "");

    // An unclosed variation: at least one game comes back and the first carries an error.
    const auto after = read("[White \"A\"]\n1. e4 (1. d4 d5\n[White \"C\"]\n1. c4 *\n");
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after[0].error, "");
}

TEST(Pgn, AGameWithoutAResultEndsAtTheNextTags) {
    // The blank line and the next tag section end game A with no result.
    const auto games = read("[White \"A\"]\n1. e4 e5\n\n[White \"B\"]\n1. d4 d5 *\n");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].moves, (std::vector<std::string>{"e4", "e5"}));
    EXPECT_EQ(games[0].result, "");
    EXPECT_EQ(games[1].moves, (std::vector<std::string>{"d4", "d5"}));
    EXPECT_EQ(games[1].result, "*");
}

}  // namespace
}  // namespace osprey
