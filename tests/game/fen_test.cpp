// The FEN reader and writer: texts that come back unchanged, texts that are
// read into a normal form, and texts that are refused (with the reason's gist)
// without touching the position they were to fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "board/board.h"
#include "board/square.h"
#include "game/fen.h"
#include "game/position.h"
#include "hash/zobrist.h"
#include "movegen/tables.h"

namespace osprey {
namespace {

// Used both as text to read and as the expected output of writing the start position.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class FenTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test: every test here shares these tables and the hash
    // seed.
    static void SetUpTestSuite() {
        initZobristWithSeed(3);
        buildMoveTables();
        fillPieceKindTables();
    }
};

std::string written(const Position& p) {
    // FenBufferSize is the space writeFen is given. LongestFenFitsTheBuffer checks that it writes
    // no more than that.
    char out[FenBufferSize];
    writeFen(p, out);
    // writeFen ends the text with a NUL, so the array converts to a string of the written text.
    return out;
}

bool samePosition(const Position& a, const Position& b) {
    // Compares the two board arrays byte for byte, and the side to move, rights, en passant square
    // and both counters one by one.
    return std::memcmp(a.kind, b.kind, sizeof a.kind) == 0 &&
           std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 && a.toMove == b.toMove &&
           a.castling == b.castling && a.enPassant == b.enPassant && a.halfmoveClock == b.halfmoveClock &&
           a.fullmoveNumber == b.fullmoveNumber;
}

TEST_F(FenTest, StartFenIsTheStartPosition) {
    Position p{};
    // readFen returns nullptr when it accepts the text, and otherwise a reason.
    ASSERT_EQ(readFen(StartFen, &p), nullptr);
    EXPECT_TRUE(samePosition(p, startPosition()));
    EXPECT_EQ(written(startPosition()), StartFen);
}

// Each field read lands where the writer takes it from: a8 is square 0, the
// en passant square is the one passed over, the counters are the last two.
TEST_F(FenTest, FieldsAreReadIntoRealCoordinates) {
    Position p{};
    // Squares count from a8 = 0 across each rank down to h1 = 63. Thus e5, on the fourth rank from
    // the top, is 3 * 8 + 4 = 28, and d6 is 2 * 8 + 3 = 19.
    ASSERT_EQ(readFen("r3k3/8/8/3pP3/8/8/8/4K2R w Kq d6 7 42", &p), nullptr);
    EXPECT_EQ(p.kind[0], Rook);
    EXPECT_EQ(p.colour[0], Black);
    EXPECT_EQ(p.kind[63], Rook);
    EXPECT_EQ(p.colour[63], White);
    EXPECT_EQ(p.kind[28], Pawn);  // e5
    EXPECT_EQ(p.colour[28], White);
    EXPECT_EQ(p.colour[27], Black);  // d5
    EXPECT_EQ(p.enPassant, 19);      // d6
    EXPECT_EQ(p.toMove, White);
    // Castling is a set of bits, one for each right.
    EXPECT_EQ(p.castling, WhiteKingSide | BlackQueenSide);
    EXPECT_EQ(p.halfmoveClock, 7);
    EXPECT_EQ(p.fullmoveNumber, 42);
}

class FenRoundTrip : public FenTest, public ::testing::WithParamInterface<const char*> {};

// Each text is already in normal form, so writing back what was read must reproduce it exactly,
// character for character.
TEST_P(FenRoundTrip, WritesBackWhatItRead) {
    Position p{};
    ASSERT_EQ(readFen(GetParam(), &p), nullptr) << GetParam();
    EXPECT_EQ(written(p), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Fens, FenRoundTrip,
    ::testing::Values(StartFen,
                      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                      "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 5 20",
                      "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1",
                      "r3k2r/8/8/8/8/8/8/R3K2R b KQ - 12 9",
                      "r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1",
                      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                      "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
                      "4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 30",
                      "4k3/8/8/6pP/8/8/8/4K3 w - g6 0 31",
                      "8/8/4k3/8/8/4K3/8/8 b - - 99 123",
                      "4k3/8/8/8/8/8/8/4K3 w - - 1000000 1000000"));

// The two counters may be left out, spaces may be doubled, and castling
// rights whose king or rook has left its square are dropped.
struct NormalCase {
    const char* text;
    const char* normal;
};

// Shows the input text in gtest messages.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.text; }

class FenNormalForm : public FenTest, public ::testing::WithParamInterface<NormalCase> {};

// Reading accepts the loose text, and writing shows what was kept.
TEST_P(FenNormalForm, IsWrittenInFull) {
    Position p{};
    ASSERT_EQ(readFen(GetParam().text, &p), nullptr);
    EXPECT_EQ(written(p), GetParam().normal);
}

INSTANTIATE_TEST_SUITE_P(
    Fens, FenNormalForm,
    ::testing::Values(NormalCase{"4k3/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
                      NormalCase{"4k3/8/8/8/8/8/8/4K3 b - - 17", "4k3/8/8/8/8/8/8/4K3 b - - 17 1"},
                      NormalCase{"  4k3/8/8/8/8/8/8/4K3  w  -  -  3  4  ", "4k3/8/8/8/8/8/8/4K3 w - - 3 4"},
                      NormalCase{"4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
                      NormalCase{"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1"},
                      NormalCase{"r3k1r1/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "r3k1r1/8/8/8/8/8/8/R3K2R b KQq - 0 1"},
                      // a rook of the other colour on the corner keeps no right
                      NormalCase{"Rn2k2r/8/8/8/8/8/8/rN2K2R w KQkq - 0 1", "Rn2k2r/8/8/8/8/8/8/rN2K2R w Kk - 0 1"}));

// The longest FEN the reader accepts: a full board but for the en passant
// pawn's two squares, every right and the largest counters (97 characters).
TEST_F(FenTest, LongestFenFitsTheBuffer) {
    constexpr const char* longest =
        "rnbqkbnr/pppp1ppp/pppp1ppp/pppppppp/PPPPPPPP/PPPPPPPP/PPPPPPPP/RNBQKBNR w KQkq e6 1000000 1000000";
    Position p{};
    ASSERT_EQ(readFen(longest, &p), nullptr);
    // Filling with '#' past FenBufferSize lets a byte still '#' at index FenBufferSize show that
    // nothing was written there.
    char out[FenBufferSize + 16];
    std::memset(out, '#', sizeof out);
    writeFen(p, out);
    EXPECT_EQ(std::string(out), longest);
    // The text with its NUL fits in the buffer.
    EXPECT_LE(std::strlen(longest) + 1, static_cast<std::size_t>(FenBufferSize));
    EXPECT_EQ(out[FenBufferSize], '#');

    // Counters grown past what the reader takes still fit.
    p.halfmoveClock = INT32_MAX;
    p.fullmoveNumber = INT32_MAX;
    writeFen(p, out);
    EXPECT_EQ(std::strlen(out) + 1, static_cast<std::size_t>(FenBufferSize));
    EXPECT_EQ(out[FenBufferSize], '#');
}

struct RefusedCase {
    const char* name;
    const char* text;
    // Matched as a substring of the reason, so the wording around it may vary.
    const char* gist;  // part of the reason
};

// Shows the case's name in gtest messages.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class FenRefused : public FenTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(FenRefused, GivesTheReasonAndLeavesThePositionAlone) {
    const RefusedCase& c = GetParam();
    Position p{};
    // A position unlike the empty one is loaded first, so a refused read that changed any field
    // would be caught.
    ASSERT_EQ(readFen("r3k3/8/8/3pP3/8/8/8/4K2R w Kq d6 7 42", &p), nullptr);
    const Position before = p;
    // Reads into the same position as before, so a refusal must leave it as it was.
    const char* why = readFen(c.text, &p);
    ASSERT_NE(why, nullptr) << c.text;
    EXPECT_NE(std::string(why).find(c.gist), std::string::npos) << why;
    EXPECT_TRUE(samePosition(p, before));
}

INSTANTIATE_TEST_SUITE_P(
    Fens, FenRefused,
    ::testing::Values(
        RefusedCase{"NoWhiteKing", "4k3/8/8/8/8/8/8/8 w - - 0 1", "one king"},
        RefusedCase{"NoBlackKing", "8/8/8/8/8/8/8/4K3 b - - 0 1", "one king"},
        RefusedCase{"TwoBlackKings", "4k2k/8/8/8/8/8/8/4K3 w - - 0 1", "one king"},
        RefusedCase{"TwoWhiteKings", "4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "one king"},
        RefusedCase{"WhitePawnOnRank8", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "rank"},
        RefusedCase{"WhitePawnOnRank1", "4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "rank"},
        RefusedCase{"BlackPawnOnRank1", "4k3/8/8/8/8/8/8/4K2p b - - 0 1", "rank"},
        RefusedCase{"BlackPawnOnRank8", "p3k3/8/8/8/8/8/8/4K3 b - - 0 1", "rank"},
        RefusedCase{"BlackInCheckWhiteToMove", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1", "in check"},
        RefusedCase{"WhiteInCheckByPawnBlackToMove", "4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", "in check"},
        RefusedCase{"WhiteInCheckByKnightBlackToMove", "4k3/8/8/8/8/5n2/8/4K3 b - - 0 1", "in check"},
        RefusedCase{"EnPassantWithoutPawn", "4k3/8/8/8/8/8/8/4K3 b - e3 0 1", "en passant"},
        RefusedCase{"EnPassantForTheMoversOwnPawn", "4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", "en passant"},
        RefusedCase{"EnPassantOnAWrongRank", "4k3/8/8/8/8/4P3/8/4K3 b - e4 0 1", "en passant"},
        RefusedCase{"EnPassantStartSquareTaken", "4k3/8/8/8/4P3/8/4P3/4K3 b - e3 0 1", "en passant"},
        RefusedCase{"EnPassantSquareTaken", "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", "en passant"},
        RefusedCase{"EnPassantBadText", "4k3/8/8/8/4P3/8/8/4K3 b - e9 0 1", "en passant"},
        RefusedCase{"EnPassantTooLong", "4k3/8/8/8/4P3/8/8/4K3 b - e3x 0 1", "en passant"},
        RefusedCase{"EnPassantMissing", "4k3/8/8/8/8/8/8/4K3 w -", "en passant"},
        RefusedCase{"Empty", "", "rank"},
        RefusedCase{"SevenRanks", "4k3/8/8/8/8/8/4K3 w - - 0 1", "eight ranks"},
        RefusedCase{"NineRanks", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "eight ranks"},
        RefusedCase{"RankOfNineSquaresByDigit", "4k4/8/8/8/8/8/8/4K3 w - - 0 1", "more than eight"},
        RefusedCase{"RankOfNineSquaresByPiece", "4k3/8/8/8/8/8/pppppppp1/4K3 w - - 0 1", "more than eight"},
        RefusedCase{"RankOfNinePieces", "4k3/8/8/8/8/8/PPPPPPPPP/4K3 w - - 0 1", "more than eight"},
        RefusedCase{"RankOfSevenSquares", "4k3/8/8/8/8/8/7/4K3 w - - 0 1", "eight squares"},
        RefusedCase{"DigitNine", "9/4k3/8/8/8/8/8/4K3 w - - 0 1", "piece letter"},
        RefusedCase{"UnknownPiece", "4k3/8/8/8/8/8/8/4K2X w - - 0 1", "piece letter"},
        RefusedCase{"OnlyThePlacement", "4k3/8/8/8/8/8/8/4K3", "side to move"},
        RefusedCase{"BadSide", "4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side to move"},
        RefusedCase{"SideTwoLetters", "4k3/8/8/8/8/8/8/4K3 wb - - 0 1", "side to move"},
        RefusedCase{"CastlingMissing", "4k3/8/8/8/8/8/8/4K3 w", "castling"},
        RefusedCase{"CastlingUnknownLetter", "r3k2r/8/8/8/8/8/8/R3K2R w KX - 0 1", "castling"},
        RefusedCase{"CastlingTwice", "r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", "castling"},
        RefusedCase{"CastlingDashAndLetter", "r3k2r/8/8/8/8/8/8/R3K2R w -K - 0 1", "castling"},
        RefusedCase{"HalfmoveNotANumber", "4k3/8/8/8/8/8/8/4K3 w - - x 1", "half-move"},
        RefusedCase{"HalfmoveNegative", "4k3/8/8/8/8/8/8/4K3 w - - -1 1", "half-move"},
        RefusedCase{"HalfmoveTooLarge", "4k3/8/8/8/8/8/8/4K3 w - - 1000001 1", "half-move"},
        RefusedCase{"MoveNumberZero", "4k3/8/8/8/8/8/8/4K3 w - - 0 0", "move number"},
        RefusedCase{"MoveNumberWithLetter", "4k3/8/8/8/8/8/8/4K3 w - - 0 1x", "move number"},
        RefusedCase{"TextAfterTheCounters", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "after the move number"},
        RefusedCase{"ThirdCounter", "4k3/8/8/8/8/8/8/4K3 w - - 0 1 2", "after the move number"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// Tools and tests may load a position whose side not to move is in check.
TEST_F(FenTest, KingEnPriseIsReadOnlyWhenAllowed) {
    // The black king on e8 stands in check from the rook on e1 while white is to move.
    constexpr const char* enPrise = "4k3/8/8/8/8/8/8/4RK2 w - - 0 1";
    Position p{};
    // Without the flag the text is refused, and the second read gives the position the flag
    // allows.
    EXPECT_NE(readFen(enPrise, &p), nullptr);
    ASSERT_EQ(readFen(enPrise, &p, FenRules::KingEnPrise), nullptr);
    // Under the flag the position is kept as written, with no field changed.
    EXPECT_EQ(written(p), enPrise);
}

}  // namespace
}  // namespace osprey
