// Square tables and the full score: the asymmetric squares, both sides'
// orientation, and the balance of simple positions.
#include <gtest/gtest.h>

#include "board/board.h"
#include "eval/eval.h"

namespace osprey {
namespace {

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillPieceKindTables();
        buildSquareTables();
        setUpBoard();
    }

    static void clearBoard() {
        for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
        clearEnPassantSquare();
    }
};

struct SquareCase {
    Side side;
    PieceKind kind;
    Square square;
    int value;
};

TEST_F(EvalTest, SquareValuesFollowEachSidesRelativeRank) {
    const SquareCase cases[] = {
        // Pawns: relative rank 3 is lopsided (c, d, e but not f).
        {1, Pawn, 20, 1},  {1, Pawn, 21, 0},  {1, Pawn, 18, 1},  {1, Pawn, 22, 0},
        {0, Pawn, 44, 1},  {0, Pawn, 45, 0},  {0, Pawn, 42, 1},
        // Pawns on their own first two ranks count nothing.
        {1, Pawn, 0, 0},   {1, Pawn, 12, 0},  {0, Pawn, 63, 0},  {0, Pawn, 52, 0},
        // A pawn on the last rank is worth a queen less the pawn.
        {1, Pawn, 56, 95}, {1, Pawn, 63, 95}, {0, Pawn, 0, 95},  {0, Pawn, 7, 95},
        {1, Pawn, 51, 3},  {0, Pawn, 11, 3},  {0, Pawn, 8, 1},
        // Knights: -1 in every corner, and the far half is not the near half.
        {0, Knight, 0, -1}, {0, Knight, 7, -1}, {0, Knight, 56, -1}, {0, Knight, 63, -1},
        {1, Knight, 0, -1}, {1, Knight, 7, -1}, {1, Knight, 56, -1}, {1, Knight, 63, -1},
        {1, Knight, 42, 2}, {1, Knight, 18, 1}, {0, Knight, 18, 2}, {0, Knight, 42, 1},
        {1, Knight, 11, 1}, {1, Knight, 51, 1}, {1, Knight, 9, 0},
        // Bishops: files a and h get 2 on relative ranks 2 and 3, 1 on 6 and 7.
        {1, Bishop, 8, 2},  {1, Bishop, 48, 1}, {0, Bishop, 48, 2}, {0, Bishop, 8, 1},
        {1, Bishop, 0, 1},  {1, Bishop, 27, 3}, {1, Bishop, 25, 2},
        // Rooks: the seventh rank only.
        {1, Rook, 48, 1},   {1, Rook, 55, 1},   {0, Rook, 8, 1},    {0, Rook, 15, 1},
        {1, Rook, 8, 0},    {0, Rook, 48, 0},   {1, Rook, 56, 0},   {0, Rook, 0, 0},
    };
    for (const SquareCase& c : cases) {
        EXPECT_EQ(squareValue(c.side, c.kind, c.square), c.value)
            << "side " << c.side << " kind " << c.kind << " square " << c.square;
    }
}

TEST_F(EvalTest, QueensAndKingsHaveNoPreferredSquare) {
    for (Side side : {HumanSide, EngineSide}) {
        for (Square s = 0; s < SquareCount; ++s) {
            EXPECT_EQ(squareValue(side, Queen, s), 0);
            EXPECT_EQ(squareValue(side, King, s), 0);
        }
    }
}

TEST_F(EvalTest, HumanTableIsTheEngineTableUpsideDown) {
    for (PieceKind kind = Pawn; kind <= King; ++kind) {
        for (Square s = 0; s < SquareCount; ++s) {
            EXPECT_EQ(squareValue(HumanSide, kind, s), squareValue(EngineSide, kind, mirrorRank(s)))
                << "kind " << kind << " square " << s;
        }
    }
}

TEST_F(EvalTest, PromotionRankFollowsThePieceValues) {
    pieceValue[Queen] = 200;
    buildSquareTables();
    EXPECT_EQ(squareValue(EngineSide, Pawn, 60), 190);
    EXPECT_EQ(squareValue(HumanSide, Pawn, 3), 190);
    fillPieceKindTables();
    buildSquareTables();
    EXPECT_EQ(squareValue(EngineSide, Pawn, 60), 95);
}

TEST_F(EvalTest, StartPositionIsBalanced) { EXPECT_EQ(fullScore(), 0); }

TEST_F(EvalTest, HumanKingPawnOpeningGainsTwo) {
    clearSquare(52);
    putPiece(36, HumanSide, Pawn);
    EXPECT_EQ(fullScore(), 2);
}

TEST_F(EvalTest, EngineKingPawnOpeningCostsTheHumanTwo) {
    clearSquare(12);
    putPiece(28, EngineSide, Pawn);
    EXPECT_EQ(fullScore(), -2);
}

TEST_F(EvalTest, ScoreCountsMaterialAndSquaresFromHumanView) {
    clearBoard();
    putPiece(60, HumanSide, King);
    putPiece(4, EngineSide, King);
    EXPECT_EQ(fullScore(), 0);  // the kings cancel

    putPiece(9, HumanSide, Rook);     // seventh rank: 56 + 1
    putPiece(0, EngineSide, Knight);  // corner: 30 - 1
    EXPECT_EQ(fullScore(), 57 - 29);

    putPiece(27, EngineSide, Bishop);  // 36 + 3
    EXPECT_EQ(fullScore(), 57 - 29 - 39);
}

TEST_F(EvalTest, PawnOnLastRankScoresAsAQueen) {
    clearBoard();
    putPiece(60, HumanSide, King);
    putPiece(4, EngineSide, King);
    putPiece(8, HumanSide, Pawn);
    EXPECT_EQ(fullScore(), 10 + 1);

    clearSquare(8);
    putPiece(1, HumanSide, Pawn);
    const int pawnOnLastRank = fullScore();
    EXPECT_EQ(pawnOnLastRank, 105);
    putPiece(1, HumanSide, Queen);
    EXPECT_EQ(fullScore(), pawnOnLastRank);

    putPiece(59, EngineSide, Pawn);
    EXPECT_EQ(fullScore(), 0);
}

}  // namespace
}  // namespace osprey
