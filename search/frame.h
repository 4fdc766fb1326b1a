// The search frame: per-depth arrays indexed by remaining depth (the root of
// a search of depth n uses slot n, its children n - 1, slot 0 holds the
// position after a last-ply move). A child writes only its own slot, so the
// parent's values survive a take-back.
#pragma once

#include "board/types.h"

namespace osprey {

extern int currentDepth;
extern int nodeScore[DepthSlots];             // seen from the side that moved in
extern PositionHash nodeHash[DepthSlots];
extern int nodeEnPassant[DepthSlots];         // any negative value: none
extern int capturedKind[DepthSlots];          // -1: the move took nothing
extern int moveCursor[DepthSlots];
extern int firstFrom[DepthSlots];             // move to try first, -1 for none
extern int firstTo[DepthSlots];
extern int hasLegalMove[DepthSlots];
extern std::uint64_t nodeKings[DepthSlots];   // the kings' squares, as kingSquares()
extern std::uint64_t nodeSides[DepthSlots][2];  // each side's squares, as sideSquares()

// The first move of currentDepth.
void setFirstMove(Square from, Square to);

// Generates the moves of side into the MoveList of currentDepth, with the
// frame's en passant square, and puts the move cursor at its start.
void generateMoves(Side side, Square firstFromSquare, Square firstToSquare);
// The same with side's squares taken from the frame's slot, which make and
// unmake keep (the search's own generations).
void generateNodeMoves(Side side, Square firstFromSquare, Square firstToSquare);

}  // namespace osprey
