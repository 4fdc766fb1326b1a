// The Board's consistency check: the start position and a position after a
// few moves pass; each single corruption of a value that tables are indexed
// by, or of two values that must agree, fails it.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/gamemove.h"

namespace osprey {
namespace {

class BoardConsistency : public ::testing::Test {
protected:
    void SetUp() override {
        fillPieceKindTables();
        setUpBoard();
        setCastleKingSideRight(1);
        setCastleQueenSideRight(1);
        setHumanIsBlack(0);
        setEngineMove(NoSquare, NoSquare);
    }
};

TEST_F(BoardConsistency, StartPositionAndGameMovesAreConsistent) {
    EXPECT_TRUE(boardIsConsistent());
    // e2e4 (an en passant square on row 5), d7d5, e4d5, e7e5, d5e6 en passant.
    const Square moves[][2] = {{52, 36}, {11, 27}, {36, 27}, {12, 28}, {27, 20}};
    for (const auto& m : moves) {
        applyGameMove(m[0], m[1]);
        EXPECT_TRUE(boardIsConsistent()) << m[0] << "-" << m[1];
    }
    EXPECT_EQ(kindAt(28), Empty);  // the pawn taken en passant is gone
}

TEST_F(BoardConsistency, EachCorruptionIsCaught) {
    struct Case {
        const char* name;
        void (*corrupt)();
    };
    const Case cases[] = {
        {"kind above King", [] { board.pieceKind[0] = King + 1; }},
        {"negative kind", [] { board.pieceKind[40] = -1; }},
        {"side 2", [] { board.pieceSide[0] = 2; }},
        {"side -2 on an empty square", [] { board.pieceSide[40] = -2; }},
        {"piece without a side", [] { board.pieceSide[0] = NoSide; }},
        {"side on an empty square", [] { board.pieceSide[40] = HumanSide; }},
        {"empty kind with a side", [] { board.pieceKind[0] = Empty; }},
        {"en passant square off the board", [] { board.enPassantSquare = SquareCount; }},
        {"en passant square below -1", [] { board.enPassantSquare = -2; }},
        {"en passant square on row 4", [] { board.enPassantSquare = 36; }},
        {"castling right 2", [] { board.castleKingSide = 2; }},
        {"castling right -1", [] { board.castleQueenSide = -1; }},
        {"orientation 2", [] { board.humanIsBlack = 2; }},
        {"engine move from off the board", [] { board.engineMoveFrom = SquareCount; }},
        {"engine move to below -1", [] { board.engineMoveTo = -5; }},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(boardIsConsistent()) << c.name;
        c.corrupt();
        EXPECT_FALSE(boardIsConsistent()) << c.name;
    }
    SetUp();
    board.enPassantSquare = 20;  // row 2 and row 5 are the en passant rows
    EXPECT_TRUE(boardIsConsistent());
    board.enPassantSquare = 44;
    EXPECT_TRUE(boardIsConsistent());
}

}  // namespace
}  // namespace osprey
