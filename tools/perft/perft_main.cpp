// The perft tool: counts the leaf positions below a FEN position with the
// engine's own move generation, make and unmake.
//   perft "<FEN>" <depth>            prints the count
//   perft --divide "<FEN>" <depth>   prints "e2e4: 20" per root move, then the count
// Bad arguments get one line on standard error and exit status 2.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "common/fen.h"
#include "eval/eval.h"
#include "hash/zobrist.h"
#include "movegen/movegen.h"
#include "movegen/tables.h"
#include "perft/perft.h"

namespace {

constexpr int UsageError = 2;
constexpr int ZobristSeed = 1;  // any fixed seed: counts do not depend on the keys
constexpr int MoveTextSize = 5;

int fail(const char* message) {
    std::fprintf(stderr, "perft: %s\n", message);
    return UsageError;
}

// A depth of plain decimal digits within the tool's range, or -1.
int parseDepth(const char* text) {
    int depth = 0;
    if (*text == '\0') return -1;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return -1;
        depth = depth * 10 + (*p - '0');
        if (depth > osprey::MaxPerftDepth) return -1;
    }
    return depth < osprey::MinPerftDepth ? -1 : depth;
}

osprey::RootMoveCount rootMoves[osprey::MaxMoves];

void printDivide(osprey::Side side, int depth) {
    const int count = osprey::perftDivide(side, depth, rootMoves);
    char texts[osprey::MaxMoves][MoveTextSize];
    int order[osprey::MaxMoves];
    for (int i = 0; i < count; ++i) {
        osprey::moveText(rootMoves[i].from, rootMoves[i].to, texts[i]);
        order[i] = i;
    }
    std::sort(order, order + count, [&texts](int a, int b) { return std::strcmp(texts[a], texts[b]) < 0; });
    std::uint64_t total = 0;
    for (int k = 0; k < count; ++k) {
        const int i = order[k];
        std::printf("%s: %llu\n", texts[i], static_cast<unsigned long long>(rootMoves[i].leaves));
        total += rootMoves[i].leaves;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(total));
}

}  // namespace

int main(int argc, char** argv) {
    const bool divide = argc == 4 && std::strcmp(argv[1], "--divide") == 0;
    if (argc != 3 && !divide) return fail("usage: perft [--divide] \"<FEN>\" <depth>");
    const char* fen = argv[divide ? 2 : 1];
    const int depth = parseDepth(argv[divide ? 3 : 2]);
    if (depth < 0) return fail("depth must be a number from 1 to 16");

    osprey::fillPieceKindTables();
    osprey::buildMoveTables();
    osprey::initZobristWithSeed(ZobristSeed);
    osprey::buildSquareTables();

    osprey::Side side = 0;
    if (!osprey::loadFen(fen, &side)) return fail("malformed FEN");
    // The side that has just moved may not be in check: its king could be taken.
    if (osprey::inCheck(osprey::otherSide(side)) != 0) return fail("the side not to move is in check");

    if (divide) {
        printDivide(side, depth);
    } else {
        std::printf("%llu\n", static_cast<unsigned long long>(osprey::perft(side, depth)));
    }
    return 0;
}
