// The alpha-beta search and its driver on small positions whose answers are
// known: mates, king captures, stalemates, the null-move conditions, the
// table at the root, the reported depths and the MTD(f) probe windows.
#include <gtest/gtest.h>

#include "board/board.h"
#include "search/options.h"
#include "hash/table.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/makemove.h"
#include "support/position.h"

namespace osprey {
namespace {

// Black (the engine) mates with Rd8-d1.
constexpr const char* BackRankMate = "3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1";
// Black to move, not in check, no legal move; white is ahead.
constexpr const char* StalemateWhiteAhead = "k7/2Q5/8/8/8/8/8/7K b - - 0 1";
// Black to move, not in check, no legal move; black's blocked pawns put it ahead.
constexpr const char* StalemateBlackAhead = "k7/2K5/1P6/8/6p1/6p1/6P1/8 b - - 0 1";
// Black to move can take the white king (white's last move was illegal).
constexpr const char* KingEnPrise = "4k3/8/8/8/8/8/8/r3K3 b - - 0 1";
// Black to move is mated.
constexpr const char* BlackMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { prepareEngine(); }

    static int searchRootAt(int depth, int alpha = -WindowLimit, int beta = WindowLimit) {
        rootDepth = depth;
        resetSearchFrame(depth);
        return alphaBeta(EngineSide, depth, alpha, beta);
    }
    // A node below the root: the table and the null move act as they would
    // inside a search.
    static int searchBelowRoot(int depth) {
        rootDepth = depth + 1;
        resetSearchFrame(depth);
        return alphaBeta(EngineSide, depth, -WindowLimit, WindowLimit);
    }
};

TEST_F(SearchTest, MateInOneIsFoundAtDepthThreeButNotTwo) {
    loadPosition(BackRankMate);
    EXPECT_LT(searchRootAt(2), KingCaptureScore) << "depth 2 cannot see the mate";

    prepareEngine();
    loadPosition(BackRankMate);
    EXPECT_EQ(searchRootAt(3), KingCaptureScore + DepthBonus * 2);
    EXPECT_EQ(engineMoveFrom(), 3);
    EXPECT_EQ(engineMoveTo(), 59);
}

TEST_F(SearchTest, KingCaptureScoresBothWays) {
    loadPosition(KingEnPrise);
    EXPECT_EQ(searchBelowRoot(2), KingCaptureScore + DepthBonus * 2);
    loadPosition(BlackMated);
    EXPECT_EQ(searchBelowRoot(2), -(KingCaptureScore + DepthBonus * 2));
}

TEST_F(SearchTest, StalemateFavoursTheSideThatStandsWorse) {
    loadPosition(StalemateWhiteAhead);
    EXPECT_EQ(searchBelowRoot(2), StalemateScore + DepthBonus * 2);
    loadPosition(StalemateBlackAhead);
    EXPECT_EQ(searchBelowRoot(2), -(StalemateScore + DepthBonus * 2));
}

TEST_F(SearchTest, IllegalRootMoveIsNeverChosenWhileALegalOneExists) {
    // The black king may not take the defended rook on e7.
    loadPosition("4k3/4R3/4K3/8/8/8/8/8 b - - 0 1");
    searchRootAt(3);
    EXPECT_EQ(engineMoveFrom(), 4);
    EXPECT_NE(engineMoveTo(), 12);
}

TEST_F(SearchTest, NullMoveNeedsAQuietSideWithFourPieces) {
    setUpBoard();
    EXPECT_EQ(nullMoveAllowed(EngineSide), 1);
    // Three non-pawn pieces, king included, are too few.
    loadPosition("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K3 w - - 0 1");
    EXPECT_EQ(nullMoveAllowed(EngineSide), 0);
    EXPECT_EQ(nullMoveAllowed(HumanSide), 0);
    EXPECT_EQ(lowMaterial(), 1);
    // In check.
    loadPosition("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w - - 0 1");
    EXPECT_EQ(nullMoveAllowed(HumanSide), 0);
    EXPECT_EQ(nullMoveAllowed(EngineSide), 1);
    EXPECT_EQ(lowMaterial(), 0);
}

TEST_F(SearchTest, NullMoveIsTriedOnlyBelowTheRootFromDepthFive) {
    const auto nullMovesOf = [](int depth, bool belowRoot) {
        clearTranspositionTable();
        setUpBoard();
        const std::uint64_t before = nullMoveCount;
        rootDepth = belowRoot ? depth + 1 : depth;
        resetSearchFrame(depth);
        alphaBeta(EngineSide, depth, -WindowLimit, WindowLimit);
        return nullMoveCount - before;
    };
    EXPECT_EQ(nullMovesOf(4, true), 0u) << "depth 4 is too shallow";
    EXPECT_EQ(nullMovesOf(5, false), 0u) << "never at the root";
    EXPECT_GT(nullMovesOf(5, true), 0u);

    nullMoveEnabled = 0;
    EXPECT_EQ(nullMovesOf(5, true), 0u) << "switched off";
    nullMoveEnabled = 1;

    clearTranspositionTable();
    setUpBoard();
    const std::uint64_t before = nullMoveCount;
    rootDepth = 6;
    resetSearchFrame(5);
    inNullMove = 1;  // as inside a null-move search
    alphaBeta(EngineSide, 5, -WindowLimit, WindowLimit);
    EXPECT_EQ(nullMoveCount - before, 0u) << "no null move inside another";
}

TEST_F(SearchTest, TableAnswersBelowTheRootButOnlyOffersItsMoveAtTheRoot) {
    setUpBoard();
    resetSearchFrame(3);
    constexpr int Planted = 1234;
    storeEntry(EngineSide, nodeHash[3], 10, Planted, boundExact, 11, 27);

    EXPECT_EQ(searchBelowRoot(3), Planted);
    setUpBoard();
    EXPECT_NE(searchRootAt(3), Planted);
    // The planted move was tried first: it is the first move of the root list.
    EXPECT_EQ(listFrom[3][0], 11);
    EXPECT_EQ(listTo[3][0], 27);
}

TEST_F(SearchTest, FixedDepthReportsTheDepthInForce) {
    iterativeDeepeningEnabled = 0;
    searchDepth = 4;
    chooseEngineMove();
    EXPECT_EQ(rootDepth, 4);
    EXPECT_EQ(sideAt(engineMoveFrom()), EngineSide);
    const int reported = lastAlpha;
    setUpBoard();
    clearTranspositionTable();
    clearHistory();
    EXPECT_EQ(searchRootAt(4), reported);
}

TEST_F(SearchTest, IterativeDeepeningStopsAtEighteen) {
    // A bare endgame: iterations are cheap, the budget of level 8 generous.
    loadPosition("8/8/4k3/8/8/3K4/8/8 b - - 0 1");
    searchDepth = 8;
    chooseEngineMove();
    EXPECT_EQ(rootDepth, MaxSearchDepth) << "two bare kings never run out of a 30 s budget";
    EXPECT_NE(engineMoveFrom(), NoSquare);
}

TEST_F(SearchTest, MtdfMovesItsGuessOnePointPerProbe) {
    setUpBoard();
    const int score = searchRootAt(3);
    clearTranspositionTable();
    clearHistory();
    setUpBoard();
    rootDepth = 3;
    mtdfGuess = score - 2;
    EXPECT_EQ(mtdf(), score);
    ASSERT_EQ(mtdfProbeLog.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mtdfProbeLog.alpha[i], score - 3 + i);
        EXPECT_EQ(mtdfProbeLog.beta[i], score - 2 + i);
    }
}

TEST_F(SearchTest, MtdfFixedDepthStillChoosesAMove) {
    iterativeDeepeningEnabled = 0;
    mtdfEnabled = 1;
    searchDepth = 3;
    chooseEngineMove();
    EXPECT_NE(engineMoveFrom(), NoSquare);
    EXPECT_EQ(rootDepth, 3);
}

TEST_F(SearchTest, EnPassantCaptureIsReportedWithItsLandingSquare) {
    // White has just played d2-d4 beside the black pawn on e4; taking it
    // en passant wins a pawn and stops it.
    loadPosition("7k/8/8/8/3Pp3/8/8/K7 b - d3 0 1");
    iterativeDeepeningEnabled = 0;
    chooseEngineMove();
    EXPECT_EQ(engineMoveFrom(), 36);
    EXPECT_EQ(engineMoveTo(), 43);
}

TEST_F(SearchTest, LowMaterialSwitchesTheNullMoveOffForGood) {
    loadPosition("4k3/pppp4/8/8/8/8/PPPP4/R3K2R b - - 0 1");
    iterativeDeepeningEnabled = 0;
    chooseEngineMove();
    EXPECT_EQ(nullMoveEnabled, 0);
    setUpBoard();
    chooseEngineMove();
    EXPECT_EQ(nullMoveEnabled, 0) << "plenty of material does not bring it back";
}

}  // namespace
}  // namespace osprey
