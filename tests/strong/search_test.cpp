// The strong search through its interface: mates found and scored, draws
// by repetition and the fifty-move rule, a legal move always, the table's
// resizing, several lines at once, and repeatable results with one thread.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "strong/engine.h"
#include "support/named_case.h"

// A failed allocation must come back as a failure, not an abort, under
// AddressSanitizer too.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace osprey {
namespace {

using namespace chess;

struct Collect : strong::Listener {
    std::vector<strong::Info> infos;
    void onInfo(const strong::Info& info) override { infos.push_back(info); }
};

Position fromFen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

strong::Result run(strong::Engine& engine, const Position& pos, const strong::Limits& limits,
                   const std::vector<Key>& history = {}) {
    Collect quiet;
    engine.setPosition(pos, history);
    return engine.search(limits, quiet);
}

struct MateCase {
    const char* name;
    const char* fen;
    int moves;
    const char* best;  // "": there is no mate in that many moves
};

// A mate search ends by itself once it has searched 2N-1 plies (it used to
// deepen for ever when there was no mate), and finds the mate within them.
// Each mate was checked by an exhaustive search of every line: a mate in N,
// none shorter, and one first move that mates in N. The quiet first moves
// are the ones a reduced search misses. Without a mate the answer is the
// best move of the last depth, scored in centipawns.
class MateIn : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateIn, FoundWithinItsPliesOrTheSearchEndsThere) {
    const MateCase& c = GetParam();
    strong::Engine engine;
    const Position pos = fromFen(c.fen);
    strong::Limits limits;
    limits.mate = c.moves;
    const strong::Result r = run(engine, pos, limits);
    if (*c.best) {
        EXPECT_EQ(moveToText(pos, r.best), c.best);
        EXPECT_TRUE(r.mate);
        EXPECT_EQ(r.score, c.moves);
        EXPECT_LE(r.depth, 2 * c.moves - 1);
    } else {
        MoveList legal;
        generateLegal(pos, legal);
        EXPECT_TRUE(legal.contains(r.best));
        EXPECT_FALSE(r.mate);
        EXPECT_EQ(r.depth, 2 * c.moves - 1);
    }
}

const MateCase MateCases[] = {
    {"BackRank", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, "d1d8"},
    {"ScholarsMate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, "h5f7"},
    {"RookAndKingQuietFirst", "k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 2, "c6c7"},
    {"QueenSacrifice", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 2, "g3g6"},
    {"QueenAndBishop", "8/1Q3K2/8/4k3/8/4pB2/r2p4/8 w - - 0 1", 2, "b7e4"},
    {"SmotheredMate", "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 0", 3, "c3h8"},
    {"BlackToMove", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, "f8c5"},
    {"QueenAndKingQuietFirst", "8/8/6Q1/k6p/3K4/8/8/8 w - - 0 1", 3, "d4c4"},
    {"RookAndKnightQuietFirst", "k6N/8/2K3R1/p7/8/8/6p1/8 w - - 0 1", 3, "c6b6"},
    {"RookAndKingFourQuiet", "8/6k1/1R2K3/8/8/8/8/8 w - - 0 1", 4, "e6e7"},
    {"RookAndBishopQuietFirst", "k7/1R6/p7/7p/3K4/5B2/8/8 w - - 0 1", 4, "d4c5"},
    {"QueenTakesRook", "8/8/r3p3/8/4N3/2K5/Q7/7k w - - 0 1", 4, "a2a6"},
    {"QueenAndKnightChecks", "8/8/1N6/5K2/1kr2p2/3Q4/8/8 w - - 0 1", 4, "d3c4"},
    {"NoneFromTheStart", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, ""},
    {"NoneForTheForkedSide", "r1b2bnr/ppppkppp/2nN4/4p3/3P4/5Nq1/PPPBPPPP/R2QKB1R b KQ - 6 6", 3, ""},
    {"NoneInThreeOfAMateInFour", "8/6k1/1R2K3/8/8/8/8/8 w - - 0 1", 3, ""},
};

INSTANTIATE_TEST_SUITE_P(Positions, MateIn, ::testing::ValuesIn(MateCases),
                         [](const ::testing::TestParamInfo<MateCase>& param) { return std::string(param.param.name); });

TEST(Draws, LosingSideRepeatsThePosition) {
    // Black is a queen up; white's knight shuffle has already happened once.
    Position pos = fromFen("q3k3/8/8/8/8/8/8/4K1N1 w - - 0 1");
    std::vector<Key> history;
    for (const char* text : {"g1f3", "e8d8", "f3g1", "d8e8"}) {
        history.push_back(pos.key());
        pos.makeMove(parseMove(pos, text));
    }
    strong::Engine engine;
    strong::Limits limits;
    limits.depth = 8;
    const strong::Result r = run(engine, pos, limits, history);
    EXPECT_EQ(moveToText(pos, r.best), "g1f3");
    EXPECT_EQ(r.score, 0);
}

TEST(Draws, FiftyMoveRuleEndsALostGame) {
    const Position pos = fromFen("q3k3/8/8/8/8/8/8/4K1N1 w - - 99 80");
    strong::Engine engine;
    strong::Limits limits;
    limits.depth = 6;
    EXPECT_EQ(run(engine, pos, limits).score, 0);
}

TEST(Search, AlwaysALegalMove) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/8/8/8/8/5k2/6q1/7K w - - 0 1",                       // stalemated: no move
        "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",                       // mated: no move
        "4k3/8/8/8/8/8/3r4/3rK3 w - - 0 1",                     // one legal move
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    };
    strong::Engine engine;
    for (const char* fen : fens) {
        const Position pos = fromFen(fen);
        MoveList legal;
        generateLegal(pos, legal);
        for (const std::int64_t nodes : {1, 500}) {
            strong::Limits limits;
            limits.nodes = nodes;
            const strong::Result r = run(engine, pos, limits);
            if (legal.size == 0) {
                EXPECT_TRUE(r.best.isNone()) << fen;
            } else {
                EXPECT_TRUE(legal.contains(r.best)) << fen;
            }
        }
    }
}

TEST(Search, OneThreadWithANodeLimitRepeatsItself) {
    const Position pos = fromFen("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    strong::Limits limits;
    limits.nodes = 20000;
    strong::Engine first, second;
    const strong::Result a = run(first, pos, limits), b = run(second, pos, limits);
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.score, b.score);
}

// Searches with the network through castling, en passant and promotions
// (debug builds check every evaluation's accumulators against a fresh
// count): a legal move each time, and repeatable.
TEST(Search, WithTheNetworkPlaysLegalMovesRepeatably) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/8/8/2pP4/8/8/8/R3K2R w KQkq c6 0 1", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"}) {
        const Position pos = fromFen(fen);
        strong::Limits limits;
        limits.nodes = 20000;
        strong::Engine first, second;
        first.setEvaluation(strong::Evaluation::Network);
        second.setEvaluation(strong::Evaluation::Network);
        const strong::Result a = run(first, pos, limits), b = run(second, pos, limits);
        MoveList legal;
        generateLegal(pos, legal);
        EXPECT_TRUE(legal.contains(a.best)) << fen;
        EXPECT_EQ(a.best, b.best) << fen;
        EXPECT_EQ(a.nodes, b.nodes) << fen;
    }
}

TEST(Search, SearchMovesLimitTheRoot) {
    const Position pos = fromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    strong::Engine engine;
    strong::Limits limits;
    limits.depth = 5;
    limits.searchmoves = {parseMove(pos, "a2a3"), parseMove(pos, "h2h3")};
    const strong::Result r = run(engine, pos, limits);
    EXPECT_TRUE(r.best == limits.searchmoves[0] || r.best == limits.searchmoves[1]);
}

TEST(Search, TwoThreadsAgreeOnAForcedMate) {
    strong::Engine engine;
    engine.setThreads(2);
    EXPECT_EQ(engine.threads(), 2);
    const Position pos = fromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    strong::Limits limits;
    limits.depth = 8;
    const strong::Result r = run(engine, pos, limits);
    EXPECT_EQ(moveToText(pos, r.best), "d1d8");
    EXPECT_GT(r.nodes, 0u);
}

// The helpers' counts of one search must not carry into the next: the
// second search used to see the first one's nodes and stop at once.
TEST(Search, TwoThreadsCountEachSearchAfresh) {
    strong::Engine engine;
    engine.setThreads(2);
    const Position pos = fromFen("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5");
    strong::Limits first;
    first.nodes = 200000;
    EXPECT_GE(run(engine, pos, first).nodes, 200000u);

    strong::Limits second;
    second.nodes = 100000;
    Collect collect;
    engine.setPosition(pos, {});
    const strong::Result r = engine.search(second, collect);
    ASSERT_FALSE(collect.infos.empty());
    // Depth 1 takes a few dozen nodes (a helper on a loaded machine may add
    // some thousands); the first search's count would be 200,000 and more.
    EXPECT_LT(collect.infos.front().nodes, 50000u);
    EXPECT_GE(r.nodes, 100000u);
    // The main thread stops both at the limit; the helper may run on for the
    // moment that takes, longer when the machine is loaded.
    EXPECT_LT(r.nodes, 200000u);
    EXPECT_GE(r.depth, 8);
}

TEST(MultiPV, LinesHaveDistinctFirstMovesBestFirst) {
    strong::Engine engine;
    engine.setMultiPV(4);
    const Position pos = fromFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    strong::Limits limits;
    limits.depth = 7;
    Collect collect;
    engine.setPosition(pos, {});
    const strong::Result r = engine.search(limits, collect);
    std::vector<strong::Info> last;
    for (const auto& info : collect.infos)
        if (info.depth == 7) last.push_back(info);
    ASSERT_EQ(last.size(), 4u);
    std::set<std::uint16_t> firsts;
    for (std::size_t i = 0; i < last.size(); ++i) {
        EXPECT_EQ(last[i].multipv, int(i) + 1);
        ASSERT_FALSE(last[i].pv.empty());
        firsts.insert(last[i].pv[0].raw());
        if (i > 0) {
            EXPECT_LE(last[i].score, last[i - 1].score);
        }
    }
    EXPECT_EQ(firsts.size(), 4u);
    EXPECT_EQ(r.best, last[0].pv[0]);
}

TEST(Table, ResizesAndKeepsTheOldTableWhenMemoryIsShort) {
    strong::Engine engine;
    EXPECT_EQ(engine.hashMb(), 16u);
    EXPECT_TRUE(engine.setHash(2));
    EXPECT_EQ(engine.hashMb(), 2u);
    EXPECT_FALSE(engine.setHash(std::size_t(1) << 40));  // a million terabytes
    EXPECT_EQ(engine.hashMb(), 2u);
    strong::Limits limits;
    limits.depth = 4;
    EXPECT_FALSE(run(engine, Position(), limits).best.isNone());
}

}  // namespace
}  // namespace osprey
