// An en passant capture as the search names it (a sideways step onto the
// captured pawn) and as a game does (the landing square), for either side.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/gamemove.h"

namespace osprey {
namespace {

class EnPassantNames : public ::testing::Test {
protected:
    static constexpr Square HumanPawn = 28;   // e5, moving toward row 0
    static constexpr Square EnginePawn = 27;  // d5, just arrived from d7
    static constexpr Square HumanLanding = 19;  // d6

    void SetUp() override {
        fillPieceKindTables();
        for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
        putPiece(HumanPawn, HumanSide, Pawn);
        putPiece(EnginePawn, EngineSide, Pawn);
        putPiece(35, EngineSide, Pawn);  // d4, beside a human pawn on e4
        putPiece(36, HumanSide, Pawn);
        putPiece(1, EngineSide, Knight);
    }
};

TEST_F(EnPassantNames, TranslateBothWaysForEitherSide) {
    EXPECT_EQ(landingSquareOf(HumanPawn, EnginePawn), HumanLanding);
    EXPECT_EQ(searchTargetOf(HumanPawn, HumanLanding), EnginePawn);
    EXPECT_EQ(landingSquareOf(35, 36), 44);  // the engine's pawns move toward higher squares
    EXPECT_EQ(searchTargetOf(35, 44), 36);
}

TEST_F(EnPassantNames, OtherMovesKeepTheirSquares) {
    EXPECT_EQ(searchTargetOf(HumanPawn, 20), 20);  // a plain step
    EXPECT_EQ(searchTargetOf(36, EnginePawn), EnginePawn);  // a capture
    EXPECT_EQ(landingSquareOf(36, EnginePawn), EnginePawn);
    EXPECT_EQ(landingSquareOf(1, 18), 18);  // a knight
    EXPECT_EQ(searchTargetOf(1, 18), 18);
}

TEST_F(EnPassantNames, OnlyAPawnStepsSideways) {
    EXPECT_TRUE(isSidewaysPawnStep(HumanPawn, EnginePawn));
    EXPECT_TRUE(isSidewaysPawnStep(35, 36));
    EXPECT_FALSE(isSidewaysPawnStep(HumanPawn, HumanLanding));
    EXPECT_FALSE(isSidewaysPawnStep(1, 2));
}

}  // namespace
}  // namespace osprey
