// bench: one fixed-depth search on each of a fixed list of positions, with
// keys from a fixed seed and the table and history cleared before each, then
// the search driver at the same fixed depth, with MTD(f) off and on, on every
// third position. The total node count is the search's signature: it changes
// only when the search's behaviour changes.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "common/fen.h"
#include "search/options.h"
#include "eval/eval.h"
#include "hash/zobrist.h"
#include "hash/table.h"
#include "movegen/ordering.h"
#include "movegen/tables.h"
#include "hash/timecontrol.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/makemove.h"
#include "strong_bench.h"

namespace {

using namespace osprey;

constexpr int DefaultDepth = 7;
constexpr int BenchSeed = 20261213;

constexpr const char* BenchPositions[] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9",
    "2r3k1/pp3ppp/2n1b3/3p4/3P4/2P1BN2/P4PPP/R5K1 b - - 0 20",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "2kr3r/ppp2ppp/2n5/8/8/2N5/PPP2PPP/2KR3R w - - 0 1",
    // Endgames
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "r5k1/5ppp/8/8/8/8/5PPP/2R3K1 b - - 0 1",
    "8/p4pk1/1p4p1/8/8/1P4P1/P4PK1/8 w - - 0 1",
    "3q2k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
    "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1",
};

bool whiteToMove(const char* fen) {
    const char* p = fen;
    while (*p != '\0' && *p != ' ') ++p;
    return p[0] == ' ' && p[1] == 'w';
}

// The engine's move as it stands on the real board of the position.
void printMove(Square from, Square to, bool mirrored) {
    if (from < 0 || to < 0) {
        std::printf("none");
        return;
    }
    if (mirrored) {
        from = mirrorRank(from);
        to = mirrorRank(to);
    }
    char text[5] = {};
    writeSquareText(from, text);
    writeSquareText(to, text + 2);
    std::fputs(text, stdout);
}

// The search driver as the engine calls it, at a fixed depth (iterative
// deepening off, so no clock is read) with the book off, MTD(f) off and then
// on, on every DriverStride-th position. Returns the nodes it searched and
// the searches' time.
constexpr int DriverStride = 3;

struct SearchTotals {
    std::uint64_t nodes;
    std::chrono::steady_clock::duration elapsed;
};

SearchTotals driverSearches(int depth) {
    SearchTotals totals{0, {}};
    int index = 0;
    for (const char* fen : BenchPositions) {
        ++index;
        if ((index - 1) % DriverStride != 0) continue;
        for (const int mtdf : {0, 1}) {
            if (!loadFenForEngine(fen)) return totals;
            clearTranspositionTable();
            clearHistory();
            initTimeControl();
            iterativeDeepeningEnabled = 0;
            bookEnabled = 0;
            nullMoveEnabled = 1;
            mtdfEnabled = mtdf;
            mtdfGuess = 0;
            searchDepth = depth;
            setEngineMove(NoSquare, NoSquare);
            nodeCount = 0;
            const auto start = std::chrono::steady_clock::now();
            chooseEngineMove();
            totals.elapsed += std::chrono::steady_clock::now() - start;
            totals.nodes += nodeCount;
            std::printf("%2d driver mtdf=%s ", index, mtdf == 1 ? "on " : "off");
            printMove(engineMoveFrom(), engineMoveTo(), whiteToMove(fen));
            std::printf(" %llu\n", static_cast<unsigned long long>(nodeCount));
        }
    }
    return totals;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--strong") == 0) {
        constexpr int StrongDepth = 13;
        // The network by default, as in Strong mode; "handcrafted" for the other.
        const bool network = !(argc >= 4 && std::strcmp(argv[3], "handcrafted") == 0);
        return strongBench(argc >= 3 ? std::atoi(argv[2]) : StrongDepth, network);
    }
    int depth = DefaultDepth;
    // "positions" leaves out the driver's searches: the bench as it was before
    // they were added, for comparisons with older builds.
    const bool positionsOnly = argc == 3 && std::strcmp(argv[2], "positions") == 0;
    if (argc > 3 || (argc == 3 && !positionsOnly) ||
        (argc >= 2 && (std::atoi(argv[1]) < 1 || std::atoi(argv[1]) > MaxSearchDepth))) {
        std::fprintf(stderr, "usage: bench [depth 1..%d [positions]]\n", MaxSearchDepth);
        return 2;
    }
    if (argc >= 2) depth = std::atoi(argv[1]);

    initZobristWithSeed(BenchSeed);
    buildMoveTables();
    fillPieceKindTables();
    buildSquareTables();
    iterativeDeepeningEnabled = 0;
    nullMoveEnabled = 1;

    std::uint64_t totalNodes = 0;
    std::chrono::steady_clock::duration elapsed{};  // the searches' time alone
    int index = 0;
    for (const char* fen : BenchPositions) {
        ++index;
        if (!loadFenForEngine(fen)) {
            std::fprintf(stderr, "bench: bad position %d: %s\n", index, fen);
            return 2;
        }
        clearTranspositionTable();
        clearHistory();
        setEngineMove(NoSquare, NoSquare);
        nodeCount = 0;
        rootDepth = depth;
        resetSearchFrame(depth);
        const auto start = std::chrono::steady_clock::now();
        alphaBeta(EngineSide, depth, -WindowLimit, WindowLimit);
        elapsed += std::chrono::steady_clock::now() - start;
        totalNodes += nodeCount;
        std::printf("%2d ", index);
        printMove(engineMoveFrom(), engineMoveTo(), whiteToMove(fen));
        std::printf(" %llu\n", static_cast<unsigned long long>(nodeCount));
    }
    if (!positionsOnly) {
        const SearchTotals driver = driverSearches(depth);
        totalNodes += driver.nodes;
        elapsed += driver.elapsed;
    }
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const unsigned long long nps = ms > 0 ? totalNodes * 1000ULL / static_cast<unsigned long long>(ms) : totalNodes;
    std::printf("%llu nodes %lld ms %llu nps\n", static_cast<unsigned long long>(totalNodes), ms, nps);
    return 0;
}
