// Perft counts against the published figures for the standard test positions
// and for Chess960 start positions with castling rights given as rook files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chess/perft.h"

namespace {

// One case: a FEN searched to depth, with the node count it must give. chess960 chooses how the
// castling field is read.
struct PerftCase {
    const char* name;
    const char* fen;
    bool chess960;
    int depth;
    std::uint64_t nodes;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name; }

class Perft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(Perft, MatchesPublishedCount) {
    const PerftCase& c = GetParam();
    chess::Position pos;
    // This is set before setFen, so the FEN is read under the chosen rules.
    pos.setChess960(c.chess960);
    ASSERT_TRUE(pos.setFen(c.fen));
    EXPECT_EQ(chess::perft(pos, c.depth), c.nodes);
}

// Position4Mirrored is Position4 with the colours swapped and must count the same. In
// EnPassantPinnedOnRank, bxc6 would clear both pawns from the fifth rank and leave the a5 king
// open to the h5 rook.
const PerftCase Cases[] = {
    {"StartPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, 5, 4865609},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false, 4, 4085603},
    {"Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", false, 5, 674624},
    {"Position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", false, 4, 422333},
    {"Position4Mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", false, 4, 422333},
    {"Position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", false, 4, 2103487},
    {"Position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", false, 4, 3894594},
    {"EnPassantPinnedOnRank", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", false, 3, 259},
    {"Chess960A", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true, 4, 326672},
    {"Chess960B", "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", true, 4, 667366},
    {"Chess960C", "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", true, 4, 273318},
    {"Chess960D", "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", true, 4, 382958},
};

INSTANTIATE_TEST_SUITE_P(Positions, Perft, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PerftCase>& param) { return std::string(param.param.name); });

TEST(PerftDivide, RootMovesAddUpAndAreWrittenAsText) {
    chess::Position pos;
    std::uint64_t total = 0;
    // The test takes a default Position to be the start position: 20 root moves and 8902 nodes at
    // depth 3.
    const auto divide = chess::perftDivide(pos, 3);
    EXPECT_EQ(divide.size(), 20u);
    for (const auto& [move, count] : divide) total += count;
    EXPECT_EQ(total, 8902u);
    // Root moves are written like e2e4, four characters long, since none of them promotes.
    EXPECT_EQ(divide.front().first.size(), 4u);
}

}  // namespace
