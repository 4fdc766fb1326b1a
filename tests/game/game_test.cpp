// Moves applied for good, the start position and the human's castling tests.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "board/gamemove.h"
#include "game/game.h"
#include "hash/zobrist.h"
#include "movegen/tables.h"
#include "support/named_case.h"

namespace osprey {
namespace {

// SetUp seeds the hash keys with a fixed value and builds the move tables before newGame, so every
// test starts from the start position with the same keys.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        initZobristWithSeed(1);
        buildMoveTables();
        newGame();
    }
    // An empty board with the two kings on their start squares.
    static void kingsOnly() {
        // Squares run 0 to 63 with the engine's back row at 0-7 and the human's at 56-63, so 4 and
        // 60 are the two e-file king squares.
        for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
        putPiece(4, EngineSide, King);
        putPiece(60, HumanSide, King);
    }
};

TEST_F(GameTest, NewGameSetsUpTheStartPositionWhateverCameBefore) {
    // A pawn move and then a king move (e1 to the emptied e2), so newGame must restore both the
    // board and the castling rights that the king move ends.
    applyGameMove(52, 36);
    applyGameMove(60, 52);
    newGame();
    // The engine's row 0-7 and the human's row 56-63 share this order; the pawns stand on rows 1
    // and 6, and squares 16 to 47 are empty.
    constexpr PieceKind back[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(kindAt(file), back[file]);
        EXPECT_EQ(kindAt(56 + file), back[file]);
        EXPECT_EQ(sideAt(file), EngineSide);
        EXPECT_EQ(sideAt(56 + file), HumanSide);
        EXPECT_EQ(kindAt(8 + file), Pawn);
        EXPECT_EQ(kindAt(48 + file), Pawn);
    }
    for (Square s = 16; s < 48; ++s) {
        EXPECT_EQ(kindAt(s), Empty);
        EXPECT_EQ(sideAt(s), NoSide);
    }
    EXPECT_EQ(enPassantSquare(), NoSquare);
    EXPECT_EQ(castleKingSideRight(), 1);
    EXPECT_EQ(castleQueenSideRight(), 1);
}

TEST_F(GameTest, DoubleStepSetsTheEnPassantSquareForOneMove) {
    // The en passant square is the one passed over: 52 to 36 gives 44, 11 to 27 gives 19, and the
    // knight move 62 to 45 clears it.
    applyGameMove(52, 36);
    EXPECT_EQ(enPassantSquare(), 44);
    applyGameMove(11, 27);
    EXPECT_EQ(enPassantSquare(), 19);
    applyGameMove(62, 45);
    EXPECT_EQ(enPassantSquare(), NoSquare);
}

TEST_F(GameTest, OnlyAPawnDoubleStepSetsTheEnPassantSquare) {
    kingsOnly();
    // The rook (16 to 32) and the queen (40 to 24) cross two rows just as a pawn double step does,
    // so only the piece kind can leave the square unset.
    putPiece(16, EngineSide, Rook);
    putPiece(40, HumanSide, Queen);
    applyGameMove(16, 32);
    EXPECT_EQ(enPassantSquare(), NoSquare);
    applyGameMove(40, 24);
    EXPECT_EQ(enPassantSquare(), NoSquare);
}

TEST_F(GameTest, EnPassantCaptureRemovesThePawnBeside) {
    kingsOnly();
    // The human pawn on 28 moves diagonally to the empty 19; the engine pawn beside it on 27, one
    // row behind the landing square from the mover's side, must be removed.
    putPiece(28, HumanSide, Pawn);
    putPiece(27, EngineSide, Pawn);
    applyGameMove(28, 19);
    EXPECT_EQ(kindAt(19), Pawn);
    EXPECT_EQ(sideAt(19), HumanSide);
    EXPECT_EQ(sideAt(27), NoSide);
    EXPECT_EQ(sideAt(28), NoSide);

    putPiece(36, HumanSide, Pawn);
    putPiece(35, EngineSide, Pawn);
    // Mirror case for the engine: its pawn lands on the empty 44 and the human pawn on 36 is
    // removed.
    applyGameMove(35, 44);
    EXPECT_EQ(sideAt(44), EngineSide);
    EXPECT_EQ(sideAt(36), NoSide);
}

TEST_F(GameTest, PawnsReachingTheLastRowBecomeQueens) {
    kingsOnly();
    putPiece(12, HumanSide, Pawn);
    applyGameMove(12, 3);  // capture-free step onto row 0
    EXPECT_EQ(kindAt(3), Queen);
    EXPECT_EQ(sideAt(3), HumanSide);

    putPiece(50, EngineSide, Pawn);
    putPiece(57, HumanSide, Knight);
    applyGameMove(50, 57);  // a capture onto row 7
    EXPECT_EQ(kindAt(57), Queen);
    EXPECT_EQ(sideAt(57), EngineSide);

    putPiece(53, EngineSide, Pawn);
    // A straight step onto the human's back row also promotes.
    applyGameMove(53, 61);
    EXPECT_EQ(kindAt(61), Queen);
}

// from and to are applied with applyGameMove; kingSide and queenSide are the rights expected
// afterwards.
struct RightsCase {
    const char* name;
    Square from, to;
    int kingSide, queenSide;
};

class CastlingRightsTest : public GameTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(CastlingRightsTest, MovesFromOrCapturesOnTheCornersClearRights) {
    const RightsCase& c = GetParam();
    kingsOnly();
    putPiece(56, HumanSide, Rook);
    putPiece(63, HumanSide, Rook);
    // Cases that start on an empty square get an engine queen there: from 0 it runs down the empty
    // a-file to 56, from 7 down the h-file to 63, and from 16 it makes a quiet move to 9.
    if (sideAt(c.from) == NoSide) putPiece(c.from, EngineSide, Queen);
    // The rights are set after the pieces are placed, so every case starts with both.
    setCastleKingSideRight(1);
    setCastleQueenSideRight(1);
    applyGameMove(c.from, c.to);
    EXPECT_EQ(castleKingSideRight(), c.kingSide) << c.name;
    EXPECT_EQ(castleQueenSideRight(), c.queenSide) << c.name;
}

// A king move ends both rights, a move from h1 (63) or a1 (56) ends only that side's right, a
// capture on a corner counts like a move from it, and any other move keeps both.
INSTANTIATE_TEST_SUITE_P(
    Corners, CastlingRightsTest,
    ::testing::Values(RightsCase{"king leaves e1", 60, 61, 0, 0},
                      RightsCase{"rook leaves h1", 63, 55, 0, 1},
                      RightsCase{"rook leaves a1", 56, 48, 1, 0},
                      RightsCase{"engine queen takes a1", 0, 56, 1, 0},
                      RightsCase{"engine queen takes h1", 7, 63, 0, 1},
                      RightsCase{"quiet move elsewhere", 16, 9, 1, 1}));

TEST_F(GameTest, CastlingKingSideNeedsRightEmptyAndSafePassage) {
    // From the start position only f1 and g1 stand between the king and the h1 rook.
    for (Square s : {61, 62}) clearSquare(s);
    EXPECT_EQ(canCastleKingSide(), 1);

    putPiece(61, HumanSide, Bishop);
    EXPECT_EQ(canCastleKingSide(), 0) << "f1 occupied";
    clearSquare(61);

    setCastleKingSideRight(0);
    EXPECT_EQ(canCastleKingSide(), 0) << "right lost";
    setCastleKingSideRight(1);

    // An engine bishop on c4 (34) looks at f1 (61) once e2 and d3 are empty.
    clearSquare(52);
    putPiece(34, EngineSide, Bishop);
    EXPECT_EQ(canCastleKingSide(), 0) << "f1 attacked";
    clearSquare(34);

    // An engine rook on the e-file gives check.
    putPiece(36, EngineSide, Rook);
    EXPECT_EQ(canCastleKingSide(), 0) << "in check";
}

TEST_F(GameTest, CastlingQueenSideAllowsAnAttackedB1) {
    // Clears b1, c1 and d1 between the king and the a1 rook.
    for (Square s : {57, 58, 59}) clearSquare(s);
    EXPECT_EQ(canCastleQueenSide(), 1);

    putPiece(57, HumanSide, Knight);
    EXPECT_EQ(canCastleQueenSide(), 0) << "knight still on b1";
    clearSquare(57);

    // An engine knight on c3 (42) attacks b1 (57) and d1 (59).
    putPiece(42, EngineSide, Knight);
    EXPECT_EQ(canCastleQueenSide(), 0) << "d1 attacked";
    clearSquare(42);
    // An engine knight on a3 (40) attacks b1 only.
    putPiece(40, EngineSide, Knight);
    EXPECT_EQ(canCastleQueenSide(), 1) << "only b1 attacked";
}

TEST_F(GameTest, CastlingTestsLeaveTheBoardAsTheyFoundIt) {
    for (Square s : {57, 58, 59, 61, 62}) clearSquare(s);
    putPiece(42, EngineSide, Knight);
    // Takes a byte copy of the board; after both checks run, the queen-side one failing because of
    // the knight on 42, the board must compare equal to it.
    Board before;
    std::memcpy(&before, &board, sizeof board);
    canCastleKingSide();
    canCastleQueenSide();
    EXPECT_EQ(std::memcmp(&before, &board, sizeof board), 0);
}

}  // namespace
}  // namespace osprey
