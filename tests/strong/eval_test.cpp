// The evaluation sees a position and its colour-mirrored twin alike: from the
// side to move's point of view both score the same (white's view flips sign).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

#include "strong/eval.h"

namespace {

// The FEN of the position with ranks reversed and colours swapped.
std::string mirrorFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    std::getline(in, rest);
    std::string ranks[8];
    std::istringstream rows(placement);
    for (auto& r : ranks) std::getline(rows, r, '/');
    std::string out;
    for (int i = 7; i >= 0; --i) {
        for (const char ch : ranks[i]) out += char(std::isupper(ch) ? std::tolower(ch) : std::toupper(ch));
        if (i) out += '/';
    }
    out += side == "w" ? " b " : " w ";
    std::string swapped;
    for (const char ch : castling) swapped += ch == '-' ? ch : char(std::isupper(ch) ? std::tolower(ch) : std::toupper(ch));
    std::sort(swapped.begin(), swapped.end(), [](char a, char b) {
        return std::isupper(a) != std::isupper(b) ? std::isupper(a) != 0 : a < b;
    });
    out += swapped + ' ';
    out += ep == "-" ? ep : std::string{ep[0], ep[1] == '3' ? '6' : '3'};
    return out + rest;
}

TEST(Evaluation, MirroredPositionsScoreAlikeForTheSideToMove) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/1P3ppp/8/3p4/8/2B5/5PPP/6K1 b - - 0 1",
        "2kr3r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/2KR3R w - - 0 1",
        "4k3/8/8/8/8/8/8/2B1K1N1 w - - 0 1",
    };
    strong::PawnTable pawns;
    for (const char* fen : fens) {
        chess::Position pos, mirrored;
        ASSERT_TRUE(pos.setFen(fen));
        ASSERT_TRUE(mirrored.setFen(mirrorFen(fen))) << mirrorFen(fen);
        EXPECT_EQ(strong::evaluate(pos, pawns), strong::evaluate(mirrored, pawns)) << fen;
    }
}

TEST(Evaluation, MaterialCounts) {
    strong::PawnTable pawns;
    chess::Position upAQueen, level;
    ASSERT_TRUE(upAQueen.setFen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    ASSERT_TRUE(level.setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    EXPECT_GT(strong::evaluate(upAQueen, pawns), strong::evaluate(level, pawns) + 700);
}

// The tuner writes the weights file from this list in its order, a member
// of the initialiser per field: a weight missing from it, listed twice or out
// of order would be written to the wrong slot, or not at all.
TEST(Weights, ListedOnceEachInTheOrderOfTheFields) {
    const char* start = reinterpret_cast<const char*>(&strong::weights);
    std::size_t next = 0;
    for (const auto& p : strong::params()) {
        ASSERT_NE(p.name, nullptr);
        for (const int* figure : {p.mg, p.eg}) {
            if (!figure) continue;
            EXPECT_EQ(std::size_t(reinterpret_cast<const char*>(figure) - start), next) << p.name << "[" << p.index << "]";
            next += sizeof(int);
        }
    }
    EXPECT_EQ(next, sizeof(strong::Weights));
}

}  // namespace
