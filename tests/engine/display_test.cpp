// The board picture, the move line and the result lines, printed from a
// Board set up square by square here (independent of the game code).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "engine/display.h"
#include "support/capture_stdout.h"

namespace osprey {
namespace {

using testsupport::captureStdout;

// 64 cells from a8 to h1: '.' empty, upper case the human (side 0), lower
// case the engine (side 1); the letters are P N B R Q K.
constexpr const char* StartDiagram =
    "rnbqkbnr"
    "pppppppp"
    "........"
    "........"
    "........"
    "........"
    "PPPPPPPP"
    "RNBQKBNR";

// Square s takes diagram cell s, so square 0 is a8 and square 63 is h1.
void placePosition(const char* diagram, int humanBlack) {
    constexpr const char* Letters = ".PNBRQK";
    for (Square s = 0; s < SquareCount; ++s) {
        const char c = diagram[s];
        const bool engine = c >= 'a' && c <= 'z';
        const char upper = engine ? static_cast<char>(c - 'a' + 'A') : c;
        // The cell's position in Letters is cast to PieceKind, so that string's order must match
        // the enum. '.' at index 0 gives Empty.
        const PieceKind kind = static_cast<PieceKind>(std::strchr(Letters, upper) - Letters);
        if (kind == Empty)
            clearSquare(s);
        else
            putPiece(s, engine ? EngineSide : HumanSide, kind);
    }
    // Orientation is set after the squares. The printing code reads both.
    setHumanIsBlack(humanBlack);
}

std::string printed(const Outcome& record) {
    // Whatever printOutcome writes to standard output is captured as a string.
    return captureStdout([&] { printOutcome(record); });
}

// The column header and the blank row that open every picture.
const std::string PictureHead = "#    a  b  c  d  e  f  g  h  \n# \n";

TEST(BoardPicture, StartPositionWithHumanOnWhite) {
    placePosition(StartDiagram, 0);
    // ResetRequestSquare for both squares gives no move line, only the picture and the
    // orientation.
    EXPECT_EQ(printed(makeOutcome(StatusNone, ResetRequestSquare, ResetRequestSquare)),
              PictureHead +
                  "# 8  BC BN BB BQ BK BB BN BC \n"
                  "# 7  BP BP BP BP BP BP BP BP \n"
                  "# 6  .. .. .. .. .. .. .. .. \n"
                  "# 5  .. .. .. .. .. .. .. .. \n"
                  "# 4  .. .. .. .. .. .. .. .. \n"
                  "# 3  .. .. .. .. .. .. .. .. \n"
                  "# 2  WP WP WP WP WP WP WP WP \n"
                  "# 1  WC WN WB WQ WK WB WN WC \n"
                  "#\n"
                  "# Human is white\n"
                  "\n");
}

TEST(BoardPicture, StartPositionWithHumanOnBlackIsSeenFromBlack) {
    placePosition(StartDiagram, 1);
    // The same Board with the human on black: the engine's pieces, now white, stay on top. Their
    // king and queen swap columns compared with the diagram ("WK" under d, "WQ" under e).
    EXPECT_EQ(printed(makeOutcome(StatusNone, ResetRequestSquare, ResetRequestSquare)),
              PictureHead +
                  "# 8  WC WN WB WK WQ WB WN WC \n"
                  "# 7  WP WP WP WP WP WP WP WP \n"
                  "# 6  .. .. .. .. .. .. .. .. \n"
                  "# 5  .. .. .. .. .. .. .. .. \n"
                  "# 4  .. .. .. .. .. .. .. .. \n"
                  "# 3  .. .. .. .. .. .. .. .. \n"
                  "# 2  BP BP BP BP BP BP BP BP \n"
                  "# 1  BC BN BB BK BQ BB BN BC \n"
                  "#\n"
                  "# Human is black\n"
                  "\n");
}

// The engine on white has played 11 -> 27 on its Board: the real d2d4. Both
// the move line and the picture must come out in real coordinates.
TEST(BoardPicture, EngineMoveWithHumanOnBlackPrintsRealSquares) {
    // On the Board the engine's d pawn went from 11 (row 1, column 3) to 27 (row 3, column 3).
    placePosition(
        "rnbqkbnr"
        "ppp.pppp"
        "........"
        "...p...."
        "........"
        "........"
        "PPPPPPPP"
        "RNBQKBNR",
        1);
    const Outcome& record = makeOutcome(StatusNone, 11, 27);
    // The record holds 12 and 28, not the Board squares 11 and 27. The printed line still reads
    // d2d4, and the picture shows the gap and the pawn in its fifth column.
    EXPECT_EQ(record.outcomeFrom, 12);
    EXPECT_EQ(record.outcomeTo, 28);
    EXPECT_EQ(printed(record),
              "move d2d4\n" + PictureHead +
                  "# 8  WC WN WB WK WQ WB WN WC \n"
                  "# 7  WP WP WP WP .. WP WP WP \n"
                  "# 6  .. .. .. .. .. .. .. .. \n"
                  "# 5  .. .. .. .. WP .. .. .. \n"
                  "# 4  .. .. .. .. .. .. .. .. \n"
                  "# 3  .. .. .. .. .. .. .. .. \n"
                  "# 2  BP BP BP BP BP BP BP BP \n"
                  "# 1  BC BN BB BK BQ BB BN BC \n"
                  "#\n"
                  "# Human is black\n"
                  "\n");
}

TEST(BoardPicture, EngineMoveWithHumanOnWhiteIsPrintedAsIs) {
    placePosition(StartDiagram, 0);
    // With the human on white, Board squares print as they are: 12 is e7 and 28 is e5.
    const std::string text = printed(makeOutcome(StatusNone, 12, 28));
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "move e7e5\n");
}

TEST(MoveText, NamesFileAndRankOfBothSquares) {
    // The file is s % 8 and the rank is 8 - s / 8. For example, 52 gives file 4 ('e') and rank 8 -
    // 6 = 2, and 36 gives e4.
    EXPECT_STREQ(moveText(52, 36), "move e2e4");
    EXPECT_STREQ(moveText(0, 63), "move a8h1");
    EXPECT_STREQ(moveText(7, 56), "move h8a1");
}

// Markers for "no move" are never mirrored and never print a move line.
TEST(OutcomeRecord, NoMoveMarkers) {
    struct Case {
        int humanBlack;
        int from;
        int to;
        int expected;
    };
    // A negative from gives -1 in both fields, even when to is a real square like 12. A from of -3
    // gives -20 in both fields, on either orientation.
    const Case cases[] = {
        {0, -1, -1, -1}, {1, -1, -1, -1}, {0, -1, 12, -1}, {1, -1, 12, -1},
        {0, -3, -3, -20}, {1, -3, -3, -20},
    };
    for (const Case& c : cases) {
        placePosition(StartDiagram, c.humanBlack);
        const Outcome& record = makeOutcome(StatusNone, c.from, c.to);
        EXPECT_EQ(record.outcomeFrom, c.expected) << c.humanBlack << " " << c.from;
        EXPECT_EQ(record.outcomeTo, c.expected) << c.humanBlack << " " << c.from;
        // No move line: the output opens with the picture's "# " header.
        EXPECT_EQ(printed(record).substr(0, 2), "# ");
    }
}

// The announcement stands between the picture and the orientation line; the
// mate lines name the real colours.
TEST(OutcomeRecord, AnnouncementByStatusAndOrientation) {
    struct Case {
        OutcomeStatus status;
        int humanBlack;
        const char* announcement;
    };
    // The mate lines name colours, not sides. The human mated on white reads "0-1 {Black mates}",
    // and on black "1-0 {White mates}".
    const Case cases[] = {
        {StatusIllegal, 0, "# Illegal Move\n"},   {StatusIllegal, 1, "# Illegal Move\n"},
        {StatusNone, 0, ""},                      {StatusNone, 1, ""},
        {StatusCheck, 0, "# Check\n"},            {StatusCheck, 1, "# Check\n"},
        {StatusDraw, 0, "1/2-1/2 {Draw}\n"},      {StatusDraw, 1, "1/2-1/2 {Draw}\n"},
        {StatusHumanMated, 0, "0-1 {Black mates}\n"},
        {StatusHumanMated, 1, "1-0 {White mates}\n"},
        {StatusEngineMated, 0, "1-0 {White mates}\n"},
        {StatusEngineMated, 1, "0-1 {Black mates}\n"},
    };
    for (const Case& c : cases) {
        placePosition(StartDiagram, c.humanBlack);
        // The expected ending is the picture's closing "#" row, the announcement (empty for
        // StatusNone), the orientation line and a blank line.
        const std::string tail = std::string("#\n") + c.announcement +
                                 (c.humanBlack ? "# Human is black\n\n" : "# Human is white\n\n");
        const std::string text = printed(makeOutcome(c.status, -1, -1));
        // Checked first, so the substr below never starts before the text.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.status << " " << c.humanBlack;
    }
}

}  // namespace
}  // namespace osprey
