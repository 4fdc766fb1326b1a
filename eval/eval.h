// Material and square values. Scores are in tenths of a pawn and are seen
// from the side that has just moved into a position. Both sides' square
// tables are stored pre-mirrored, so a lookup is one flat index.
#pragma once

#include <cassert>

#include "board/types.h"

namespace osprey {

// squareTable[side][kind - 1][square]
extern std::int32_t squareTable[2][6][SquareCount];

void buildSquareTables();
// base: 64 values by base index (relative rank - 1) x 8 + file.
void storeSquareTable(PieceKind kind, const std::int32_t* base);

inline int squareValue(Side side, PieceKind kind, Square square) {
    assert((side == HumanSide || side == EngineSide) && kind >= Pawn && kind <= King);
    assert(square >= 0 && square < SquareCount);
    return squareTable[side][kind - 1][square];
}

// The material-and-square balance of the Board from side 0's view.
int fullScore();

}  // namespace osprey
