/*
 * Generates a side's moves into scratch slot 2, overwriting that slot. To test one entry it makes
 * the move, asks inCheck for the mover and takes the move back. makeMove and unmakeMove both read
 * currentDepth, so it is set to the slot before each.
 */
#include "search/legalmoves.h"

#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "search/makemove.h"

namespace osprey {

namespace {

constexpr int ScratchDepth = 2;

}  // namespace

LegalMoves::LegalMoves(Side side) : side_(side) {
    currentDepth = ScratchDepth;
    resetSearchFrame(ScratchDepth);
    generateMoves(side, NoSquare, NoSquare);
}

bool LegalMoves::legalAt(int entry) {
    currentDepth = ScratchDepth;
    moveCursor[ScratchDepth] = entry;
    makeMove();
    const bool legal = inCheck(side_) == 0;
    currentDepth = ScratchDepth;
    // unmakeMove advances the cursor past entry; next keeps its own position in entry_ instead.
    unmakeMove();
    return legal;
}

bool LegalMoves::next(Square* from, Square* to) {
    while (listFrom[ScratchDepth][entry_] != ListEnd) {
        const int entry = entry_++;
        if (!legalAt(entry)) continue;
        *from = listFrom[ScratchDepth][entry];
        *to = listTo[ScratchDepth][entry];
        return true;
    }
    return false;
}

bool LegalMoves::includes(Square from, Square to) {
    int entry = 0;
    while (listFrom[ScratchDepth][entry] != ListEnd &&
           (listFrom[ScratchDepth][entry] != from || listTo[ScratchDepth][entry] != to))
        ++entry;
    // A pair that is not in the list stops at ListEnd and is never made.
    return listFrom[ScratchDepth][entry] != ListEnd && legalAt(entry);
}

}  // namespace osprey
