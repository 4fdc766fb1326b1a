// The generator: generation order in the start position, the reverse order
// from depth 2 up on fresh history, special values, pawn and slider stops,
// the king-capture flag, the first move and the in-check test.
#include <algorithm>
#include <random>

#include "movegen_fixture.h"

namespace osprey::testing {
namespace {

// The start position's moves in generation order, with their specials.
Moves startMovesSideOne() {
    Moves moves{{1, 18, 0}, {1, 16, 0}, {6, 23, 0}, {6, 21, 0}};
    for (Square s = 8; s <= 15; ++s) {
        moves.emplace_back(s, s + 8, 0);
        moves.emplace_back(s, s + 16, s + 8);
    }
    return moves;
}

Moves startMovesSideZero() {
    Moves moves;
    for (Square s = 48; s <= 55; ++s) {
        moves.emplace_back(s, s - 8, 0);
        moves.emplace_back(s, s - 16, s - 8);
    }
    for (const Move& m : Moves{{57, 40, 0}, {57, 42, 0}, {62, 45, 0}, {62, 47, 0}}) moves.push_back(m);
    return moves;
}

Moves withoutSpecials(Moves moves) {
    for (Move& m : moves) std::get<2>(m) = 0;
    return moves;
}

Moves reversed(Moves moves) {
    std::reverse(moves.begin(), moves.end());
    return moves;
}

class GeneratorTest : public MovegenTest {};

TEST_F(GeneratorTest, StartPositionGenerationOrderAtDepthOne) {
    setUpBoard();
    EXPECT_EQ(generate(1, 1), withoutSpecials(startMovesSideOne()));
    EXPECT_EQ(generate(0, 1), withoutSpecials(startMovesSideZero()));
    EXPECT_EQ(generate(0, 0), withoutSpecials(startMovesSideZero()));
    EXPECT_EQ(kingCaptured, 0);
    EXPECT_EQ(moveCursor[0], 0);
}

// Fresh history: every key ties, so the later generated move comes first.
TEST_F(GeneratorTest, StartPositionReverseOrderWithSpecialsFromDepthTwo) {
    setUpBoard();
    EXPECT_EQ(generate(1, 2), reversed(startMovesSideOne()));
    EXPECT_EQ(generate(7, 19), reversed(startMovesSideOne()));  // any non-zero side is side 1
    EXPECT_EQ(generate(0, 5), reversed(startMovesSideZero()));
    const Moves firstTried = generate(1, 2);
    EXPECT_EQ(firstTried.front(), Move(15, 31, 23));
    EXPECT_EQ(firstTried.back(), Move(1, 18, 0));
}

TEST_F(GeneratorTest, HistoryCountsDecideTheOrder) {
    setUpBoard();
    addHistory(12, 28, 3);
    addHistory(12, 28, 3);
    addHistory(1, 18, 3);
    const Moves moves = generate(1, 3);
    ASSERT_EQ(moves.size(), 20u);
    EXPECT_EQ(moves[0], Move(12, 28, 20));
    EXPECT_EQ(moves[1], Move(1, 18, 0));
    EXPECT_EQ(moves[2], Move(15, 31, 23));
}

TEST_F(GeneratorTest, FirstMoveStandsInFrontAndIsNotRepeated) {
    setUpBoard();
    Moves expected{{1, 18, 0}};
    for (const Move& m : reversed(startMovesSideOne())) {
        if (m != Move(1, 18, 0)) expected.push_back(m);
    }
    EXPECT_EQ(generate(1, 2, 1, 18), expected);

    // A double step as first move takes its special from the generated one.
    const Moves doubleStep = generate(1, 4, 12, 28);
    ASSERT_EQ(doubleStep.size(), 20u);
    EXPECT_EQ(doubleStep.front(), Move(12, 28, 20));

    // At depth 1 the first move is in front, the rest in generation order.
    Moves shallow{{1, 18, 0}};
    for (const Move& m : withoutSpecials(startMovesSideOne())) {
        if (m != Move(1, 18, 0)) shallow.push_back(m);
    }
    EXPECT_EQ(generate(1, 1, 1, 18), shallow);
}

// A move the position does not have (a hash collision) is listed unchanged.
TEST_F(GeneratorTest, ImpossibleFirstMoveIsListedAsGiven) {
    setUpBoard();
    const Moves moves = generate(1, 2, 0, 63);
    ASSERT_EQ(moves.size(), 21u);
    EXPECT_EQ(moves.front(), Move(0, 63, 0));
    EXPECT_EQ(Moves(moves.begin() + 1, moves.end()), reversed(startMovesSideOne()));
}

TEST_F(GeneratorTest, EnPassantForBothSides) {
    // Side 1 pawn on 36; a side 0 pawn has just gone 51 -> 35.
    putPiece(36, 1, Pawn);
    putPiece(35, 0, Pawn);
    nodeEnPassant[2] = 43;
    EXPECT_EQ(movesFrom(reversed(generate(1, 2)), 36), (Moves{{36, 35, -43}, {36, 44, 0}}));

    // First move given in stored form (from, captured pawn's square).
    const Moves first = generate(1, 2, 36, 35);
    EXPECT_EQ(first, (Moves{{36, 35, -43}, {36, 44, 0}}));

    clearBoard();
    // Side 0 pawn on 27; a side 1 pawn has just gone 12 -> 28.
    putPiece(27, 0, Pawn);
    putPiece(28, 1, Pawn);
    nodeEnPassant[3] = 20;
    EXPECT_EQ(movesFrom(reversed(generate(0, 3)), 27), (Moves{{27, 28, -20}, {27, 19, 0}}));

    // Any negative en passant value means none.
    nodeEnPassant[3] = -20;
    EXPECT_EQ(movesFrom(generate(0, 3), 27), (Moves{{27, 19, 0}}));
}

TEST_F(GeneratorTest, PromotionsOnAdvanceAndCapture) {
    putPiece(50, 1, Pawn);
    EXPECT_EQ(generate(1, 2), (Moves{{50, 58, 1}}));
    putPiece(57, 0, Knight);
    putPiece(59, 0, Rook);
    EXPECT_EQ(reversed(generate(1, 2)), (Moves{{50, 57, 1}, {50, 59, 1}, {50, 58, 1}}));

    clearBoard();
    putPiece(9, 0, Pawn);
    putPiece(0, 1, Rook);
    EXPECT_EQ(movesFrom(reversed(generate(0, 2)), 9), (Moves{{9, 0, 1}, {9, 1, 1}}));
}

TEST_F(GeneratorTest, PawnBlockersAndCaptureSquares) {
    struct Case {
        const char* what;
        Square blocker;
        Side blockerSide;
        Moves expected;  // moves of the side 0 pawn on 52, generation order
    };
    const Case cases[] = {
        {"own piece one row ahead", 44, 0, {}},
        {"other side one row ahead", 44, 1, {}},
        {"own piece two rows ahead", 36, 0, {{52, 44, 0}}},
        {"other side two rows ahead", 36, 1, {{52, 44, 0}}},
        {"own piece on a capture square", 43, 0, {{52, 44, 0}, {52, 36, 44}}},
        {"other side on a capture square", 45, 1, {{52, 45, 0}, {52, 44, 0}, {52, 36, 44}}},
        {"nothing in the way", 20, 1, {{52, 44, 0}, {52, 36, 44}}},
    };
    for (const Case& c : cases) {
        clearBoard();
        putPiece(52, 0, Pawn);
        putPiece(c.blocker, c.blockerSide, Knight);
        EXPECT_EQ(movesFrom(generate(0, 1), 52), withoutSpecials(c.expected)) << c.what;
        EXPECT_EQ(movesFrom(reversed(generate(0, 2)), 52), c.expected) << c.what;
    }
}

TEST_F(GeneratorTest, SliderRayStopsBeforeOwnPieceAndAfterCapture) {
    putPiece(27, 1, Rook);
    putPiece(11, 1, Pawn);
    putPiece(30, 0, Knight);
    const Moves rook = movesFrom(generate(1, 1), 27);
    Moves expected;
    for (Square to : {19, 28, 29, 30, 35, 43, 51, 59, 26, 25, 24}) expected.emplace_back(27, to, 0);
    EXPECT_EQ(rook, expected);
}

TEST_F(GeneratorTest, StepperSkipsOwnPiecesOnly) {
    putPiece(0, 1, King);
    putPiece(1, 1, Knight);
    putPiece(9, 0, Pawn);
    EXPECT_EQ(movesFrom(generate(1, 1), 0), (Moves{{0, 9, 0}, {0, 8, 0}}));
}

TEST_F(GeneratorTest, KingCapturedIsSetAndReset) {
    putPiece(0, 1, Rook);
    putPiece(7, 0, King);
    generate(1, 2);
    EXPECT_EQ(kingCaptured, 1);
    generate(0, 2);  // the king has no capture of its own
    EXPECT_EQ(kingCaptured, 0);
    generate(1, 2);
    EXPECT_EQ(kingCaptured, 1);
    putPiece(5, 0, Pawn);  // now the ray stops on the pawn
    generate(1, 1);
    EXPECT_EQ(kingCaptured, 0);
}

TEST_F(GeneratorTest, ShallowDepthsNeverWriteSpecials) {
    putPiece(12, 0, Pawn);   // promotes on 4
    putPiece(51, 0, Pawn);   // double step
    putPiece(27, 0, Pawn);   // en passant onto 20
    putPiece(28, 1, Pawn);
    for (int depth = 0; depth < 2; ++depth) {
        nodeEnPassant[depth] = 20;
        const Moves moves = generate(0, depth);
        ASSERT_EQ(moves.size(), 5u);
        EXPECT_EQ(moves[1], Move(27, 28, 0));
        for (int k = 0; k <= static_cast<int>(moves.size()); ++k) EXPECT_EQ(listSpecial[depth][k], 0);
    }
}

TEST_F(GeneratorTest, NoMovesGiveAnEmptyList) {
    moveCursor[2] = 5;
    EXPECT_TRUE(generate(1, 2).empty());
    EXPECT_EQ(listFrom[2][0], ListEnd);
    EXPECT_EQ(moveCursor[2], 0);

    putPiece(8, 1, Pawn);  // blocked, nothing to capture
    putPiece(16, 0, King);
    EXPECT_TRUE(generate(1, 1).empty());
    EXPECT_TRUE(generate(1, 3).empty());
    EXPECT_EQ(listFrom[3][0], ListEnd);
}

// Queens of one side on every edge square: each of the 36 inner squares is
// reached from all eight directions, 288 moves, more than any game reaches.
TEST_F(GeneratorTest, CrowdedBoardFitsTheList) {
    for (Square s = 0; s < SquareCount; ++s) {
        const int row = s / 8, file = s % 8;
        if (row == 0 || row == 7 || file == 0 || file == 7) putPiece(s, 1, Queen);
    }
    EXPECT_EQ(generate(1, 1).size(), 288u);
    EXPECT_EQ(kingCaptured, 0);
    EXPECT_EQ(generate(1, 2, 0, 63).size(), 289u);
    // A king on 27 hides the 19 inner squares on its four lines from one queen each.
    putPiece(27, 0, King);
    EXPECT_EQ(generate(1, 2).size(), 288u - 19u);
    EXPECT_EQ(kingCaptured, 1);
}

TEST_F(GeneratorTest, InCheckTestsOnlyTheAskedSide) {
    putPiece(60, 0, King);
    putPiece(4, 1, Rook);    // attacks 60 down the open file
    putPiece(0, 1, King);
    putPiece(10, 0, Knight); // attacks 0
    currentDepth = 7;
    EXPECT_EQ(inCheck(0), 1);
    EXPECT_EQ(inCheck(1), 1);
    EXPECT_EQ(currentDepth, 7);

    clearSquare(10);
    EXPECT_EQ(inCheck(1), 0);
    EXPECT_EQ(inCheck(5), 0);  // any non-zero side is side 1
    EXPECT_EQ(inCheck(0), 1);
    putPiece(36, 0, Pawn);  // blocks the rook
    EXPECT_EQ(inCheck(0), 0);
    EXPECT_EQ(currentDepth, 7);
}

// The side 0 king attacks the checking rook beside it; that attack must not
// count as check against side 1.
TEST_F(GeneratorTest, InCheckIgnoresTheAskedSidesOwnAttacks) {
    putPiece(60, 0, King);
    putPiece(52, 1, Rook);
    putPiece(0, 1, King);
    currentDepth = 3;
    EXPECT_EQ(inCheck(0), 1);
    EXPECT_EQ(inCheck(1), 0);
    EXPECT_EQ(currentDepth, 3);
}

// A stale en passant square in slot 1 would let the pawn on 43 "capture" onto
// the king on 44; the test clears it first, along with the first move.
// Stale en passant squares and first moves in the search frame (a pawn
// "capturing" en passant onto the king, the king offered as a first move)
// must not make the king look attacked, and the test leaves the frame alone.
TEST_F(GeneratorTest, InCheckIgnoresTheSearchFrame) {
    putPiece(44, 0, King);
    putPiece(43, 1, Pawn);
    putPiece(0, 1, King);
    nodeEnPassant[1] = 52;
    firstFrom[1] = 0;
    firstTo[1] = 44;
    currentDepth = 2;
    EXPECT_EQ(inCheck(0), 0);
    EXPECT_EQ(nodeEnPassant[1], 52);
    EXPECT_EQ(firstFrom[1], 0);
    EXPECT_EQ(firstTo[1], 44);
    EXPECT_EQ(currentDepth, 2);
}

// The in-check test against its definition: a king of the side is attacked
// when a generation of the other side's moves (no en passant square) lists a
// move onto it. Random crowded boards, several kings of a side included.
TEST_F(GeneratorTest, InCheckAgreesWithGenerationOnRandomBoards) {
    constexpr int Boards = 3000;
    constexpr int MostPieces = 24;
    std::mt19937 rng(20261213);
    int checks = 0;
    for (int b = 0; b < Boards; ++b) {
        clearBoard();
        const int pieces = 2 + static_cast<int>(rng() % MostPieces);
        for (int p = 0; p < pieces; ++p) {
            const Square s = static_cast<Square>(rng() % SquareCount);
            // The first two pieces are one king of each side.
            const PieceKind kind = p < 2 ? King : static_cast<PieceKind>(Pawn + rng() % King);
            const Side side = p < 2 ? p : static_cast<Side>(rng() % 2);
            putPiece(s, side, kind);
        }
        for (Side side = 0; side <= 1; ++side) {
            int expected = 0;
            for (const Move& m : generate(otherSide(side), 3)) {
                if (kindAt(std::get<1>(m)) == King) expected = 1;
            }
            currentDepth = 5;
            EXPECT_EQ(inCheck(side), expected) << "board " << b << " side " << side;
            EXPECT_EQ(currentDepth, 5);
            checks += expected;
        }
    }
    EXPECT_GT(checks, Boards / 4);  // the boards exercise both answers
}

}  // namespace
}  // namespace osprey::testing
