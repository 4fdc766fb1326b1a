// perft over the search's own frame: a perft of depth n uses the depth slots
// n + 1 (the root, loaded from the Board) down to 2, so every move is made on
// the Board with the full make step, and slot 1 stays free for the in-check
// test's scratch generation. Nothing is allocated.
#include "perft/perft.h"

#include "board/square.h"
#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "search/makemove.h"

namespace osprey {

namespace {

constexpr int LowestSlot = 2;  // a leaf move is made here; slot 1 is in-check scratch

// Leaf positions below the position of slot, side to move, slot - 1 plies deep.
std::uint64_t countLeaves(Side side, int slot) {
    currentDepth = slot;
    generateMoves(side, NoSquare, NoSquare);
    std::uint64_t leaves = 0;
    while (makeMove() != 0) {
        if (inCheck(side) == 0) {
            leaves += slot == LowestSlot ? 1 : countLeaves(otherSide(side), slot - 1);
        }
        currentDepth = slot;
        unmakeMove();
    }
    return leaves;
}

// The square a move lands on: an en passant capture is listed with the
// captured pawn's square as its to-square and minus the landing square as its
// special value.
Square landingSquare(Square to, int special) { return special < 0 ? -special : to; }

bool depthInRange(int depth) { return depth >= MinPerftDepth && depth <= MaxPerftDepth; }

}  // namespace

std::uint64_t perft(Side side, int depth) {
    if (!depthInRange(depth)) return 0;
    resetSearchFrame(depth + 1);
    return countLeaves(side, depth + 1);
}

int perftDivide(Side side, int depth, RootMoveCount* moves) {
    if (!depthInRange(depth)) return 0;
    const int root = depth + 1;
    resetSearchFrame(root);
    currentDepth = root;
    generateMoves(side, NoSquare, NoSquare);
    int count = 0;
    while (makeMove() != 0) {
        const Square from = currentFrom();
        const Square to = landingSquare(currentTo(), currentSpecial());
        if (inCheck(side) == 0) {
            const std::uint64_t leaves = depth == 1 ? 1 : countLeaves(otherSide(side), root - 1);
            moves[count++] = RootMoveCount{from, to, leaves};
        }
        currentDepth = root;
        unmakeMove();
    }
    return count;
}

void moveText(Square from, Square to, char* text) {
    writeSquareText(from, text);
    writeSquareText(to, text + 2);
    text[4] = '\0';
}

}  // namespace osprey
