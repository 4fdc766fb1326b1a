// The strength levels: the humane rules hold at the lowest level and at
// 1800 whatever the game's seed, no piece is thrown away from 1800 up, a
// seed plays the same game again, and a level switched off leaves the
// full-strength search as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/hand.h"
#include "session/options.h"
#include "session/play.h"
#include "session/strong.h"
#include "session/think.h"
#include "strong/level.h"
#include "support/named_case.h"
#include "support/position.h"

namespace osprey {
namespace {

class Quiet final : public ThinkListener {
public:
    bool wantsIterations() override { return false; }
    bool pollInput() override { return false; }
};

ThinkResult thinkNow(const Limits& limits = Limits{}) {
    Quiet quiet;
    return think(limits, quiet);
}

class Levels : public ::testing::Test {
protected:
    void SetUp() override { prepareEngine(); }
    void TearDown() override {
        setOption(OptionId::LimitStrength, 0);
        setOption(OptionId::Elo, option(OptionId::Elo).defaultValue);
        setOption(OptionId::Mode, ClassicMode);
    }
    static void playAt(int elo) {
        ASSERT_TRUE(setOption(OptionId::LimitStrength, 1));
        ASSERT_TRUE(setOption(OptionId::Elo, elo));
    }
    static void setUp(const char* fen, const char* moves) {
        const char* why = nullptr;
        std::string_view bad;
        ASSERT_TRUE(setUpHandGame(fen, moves, &why, &bad)) << fen << " " << moves;
    }
};

struct HumaneCase {
    const char* name;
    const char* fen;
    const char* moves;   // played from the FEN before the engine's turn
    const char* move;    // the move the rule is about
    bool played;         // it must be played (else it must not be)
};

class Humane : public Levels, public ::testing::WithParamInterface<HumaneCase> {};

TEST_P(Humane, RulesHoldAtTheLowestLevelAnd1800WhateverTheSeed) {
    const HumaneCase& c = GetParam();
    for (const int elo : {strong::LowestLevelElo, 1800}) {
        for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            setLevelSeed(seed);
            playAt(elo);
            startGuiGame();
            setUp(c.fen, c.moves);
            const ThinkResult result = thinkNow();
            ASSERT_TRUE(result.hasMove);
            const std::string played = handMoveText(result.move);
            EXPECT_EQ(played == c.move, c.played) << "level " << elo << ", seed " << seed << ": played " << played;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Humane,
    ::testing::Values(
        HumaneCase{"MateOnTheBackRank", "6k1/5ppp/8/8/8/1q6/5PPP/3R2K1 w - - 0 1", "", "d1d8", true},
        HumaneCase{"MateOnF7", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "", "h5f7",
                   true},
        HumaneCase{"SmotheredMateOverARook", "6rk/6pp/7N/8/8/8/8/6K1 w - - 0 1", "", "h6f7", true},
        HumaneCase{"PawnGrabAllowsMate", "3r2k1/5ppp/8/8/8/8/3P1PPP/4R1K1 b - - 0 1", "", "d8d2", false},
        HumaneCase{"QueenRaidAllowsMate", "6k1/5ppp/8/q7/8/8/P4PPP/3R2K1 b - - 0 1", "", "a5a2", false},
        HumaneCase{"RecapturesTheKnight", "r5k1/p5pp/5n2/6B1/8/8/P5PP/R5K1 w - - 0 1", "g5f6", "g7f6", true},
        HumaneCase{"RecapturesTheQueen", "3q2k1/pp3ppp/8/8/8/8/PP3PPK/R2Q4 b - - 0 1", "d8d1", "a1d1", true},
        // Taking the rook back gives the queen for it, while a queen move
        // keeps the balance (h6 leaves the king a square: no mate on e8).
        HumaneCase{"NoRecaptureThatLosesTheQueen", "6k1/4qpp1/7p/4p3/4R3/8/5PPP/4R1K1 w - - 0 1", "e4e5", "e7e5",
                   false}),
    [](const auto& param) { return std::string(param.param.name); });

// From 1800 up a level throws no piece away in a quiet position: moves a
// level played in match games before its move was checked by a deeper
// search, each of which a deep search finds losing a piece or more.
struct ThrownCase {
    const char* name;
    const char* fen;
    const char* move;  // must not be played
};

class NoPieceThrown : public Levels, public ::testing::WithParamInterface<ThrownCase> {};

TEST_P(NoPieceThrown, From1800Up) {
    const ThrownCase& c = GetParam();
    for (const int elo : {1800, 2000}) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            setLevelSeed(seed);
            playAt(elo);
            startGuiGame();
            setUp(c.fen, "");
            const ThinkResult result = thinkNow();
            ASSERT_TRUE(result.hasMove);
            EXPECT_NE(handMoveText(result.move), c.move) << "level " << elo << ", seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NoPieceThrown,
    ::testing::Values(
        // Qh7 mates: of the moves that stop it, Re8 gives the king f8 and
        // the attack goes on.
        ThrownCase{"LuftThatLosesTheGame", "r2q1rk1/pb1nbpp1/1p2p2p/3pP3/P1p4B/2P1P3/1PQN1PPP/RB3RK1 b - - 2 10",
                   "f8e8"},
        // Taking the rook back walks into a mating net.
        ThrownCase{"RecaptureIntoAMatingNet", "4r3/5k2/2q1ppR1/3b3p/1p1P1Q2/7P/5PP1/r1B1R1K1 b - - 0 36", "f7g6"}),
    [](const auto& param) { return std::string(param.param.name); });

// A short self-play at a level, from the start position.
std::vector<std::string> selfPlay(std::uint64_t seed) {
    setLevelSeed(seed);
    startGuiGame();
    const char* why = nullptr;
    std::string_view bad;
    setUpHandGame("", "", &why, &bad);
    std::vector<std::string> moves;
    for (int ply = 0; ply < 16; ++ply) {
        const ThinkResult result = thinkNow();
        if (!result.hasMove) break;
        moves.push_back(handMoveText(result.move));
        if (!playHandMove(result.move)) break;
    }
    return moves;
}

TEST_F(Levels, ASeedPlaysTheSameGameAgainAndAnotherSeedDiffers) {
    playAt(1400);
    ASSERT_TRUE(setOption(OptionId::Threads, 1));
    const auto first = selfPlay(11);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(selfPlay(11), first);
    EXPECT_NE(selfPlay(12), first);
}

TEST_F(Levels, SwitchedOffTheSearchIsTheFullStrengthOne) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9";
    Limits limits;
    limits.depth = 8;
    ASSERT_TRUE(setOption(OptionId::Mode, StrongMode));
    startGuiGame();
    setUp(fen, "");
    const ThinkResult strong = thinkNow(limits);

    playAt(1200);  // a level's search, with its own lines, comes between
    startGuiGame();
    setUp(fen, "");
    thinkNow(limits);
    ASSERT_TRUE(setOption(OptionId::LimitStrength, 0));

    startGuiGame();
    setUp(fen, "");
    const ThinkResult full = thinkNow(limits);
    EXPECT_EQ(full.move, strong.move);
    EXPECT_EQ(full.nodes, strong.nodes);
    EXPECT_EQ(full.depth, 8);
}

}  // namespace
}  // namespace osprey
