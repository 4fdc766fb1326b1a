// Micro-benchmarks of the hot paths: generation, make and take-back, perft.
// Built only when Google Benchmark is installed; `microbench` runs them.
#include <benchmark/benchmark.h>

#include "board/board.h"
#include "common/fen.h"
#include "eval/eval.h"
#include "hash/zobrist.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"
#include "movegen/tables.h"
#include "perft/perft.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "search/makemove.h"

namespace {

using namespace osprey;

constexpr const char* Middlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b - - 0 1";
constexpr int Slot = 4;  // a depth with ordering and full make and take-back

void setUp(const char* fen) {
    initZobristWithSeed(1);
    buildMoveTables();
    buildSquareTables();
    clearHistory();
    // The value is unused here, but loadFen refuses a null pointer, so it needs somewhere to
    // write.
    Side toMove = 0;
    loadFen(fen, &toMove);
    // Setting the frame and currentDepth to Slot makes generation fill the list the benchmarks
    // read, listFrom[Slot].
    resetSearchFrame(Slot);
    currentDepth = Slot;
}

void generateOrdered(benchmark::State& state) {
    setUp(Middlegame);
    for (auto _ : state) {
        generateMoves(EngineSide, NoSquare, NoSquare);
        // Reading the first entry keeps the generation from being optimised away.
        benchmark::DoNotOptimize(listFrom[Slot][0]);
    }
}
BENCHMARK(generateOrdered);

void generateLastPly(benchmark::State& state) {
    setUp(Middlegame);
    // Depth 1 times generation at the last ply, whose list is listFrom[1].
    currentDepth = 1;
    for (auto _ : state) {
        generateMoves(EngineSide, NoSquare, NoSquare);
        benchmark::DoNotOptimize(listFrom[1][0]);
    }
}
BENCHMARK(generateLastPly);

void makeAndTakeBackAll(benchmark::State& state) {
    setUp(Middlegame);
    // Generated once outside the loop; each iteration rewinds moveCursor[Slot] to 0 and makes and
    // takes back every move until makeMove stops returning 1.
    generateMoves(EngineSide, NoSquare, NoSquare);
    for (auto _ : state) {
        moveCursor[Slot] = 0;
        while (makeMove() == 1) unmakeMove();
        // The hash one slot down is read so the make and take-back work is kept.
        benchmark::DoNotOptimize(nodeHash[Slot - 1]);
    }
}
BENCHMARK(makeAndTakeBackAll);

void perftThree(benchmark::State& state) {
    setUp(Middlegame);
    for (auto _ : state) benchmark::DoNotOptimize(perft(EngineSide, 3));
}
// A perft of depth 3 per iteration is reported in milliseconds.
BENCHMARK(perftThree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
