// Pseudo-legal move generation into the MoveList of the current depth, the
// king-capture flag, and the in-check test. Depths 0 and 1 keep generation
// order and carry no special values; from depth 2 up the moves are put in
// history order with the move to try first in front.
#pragma once

#include "board/types.h"
#include "movegen/walk.h"  // the special values of a move

namespace osprey {


extern std::int32_t listFrom[DepthSlots][MaxMoves];
extern std::int32_t listTo[DepthSlots][MaxMoves];
extern std::int32_t listSpecial[DepthSlots][MaxMoves];

// 1 when the last generation produced a move onto a king.
extern std::int32_t kingCaptured;

// Fills the MoveList of depth with the moves of side (any non-zero value
// means side 1), a pawn landing on enPassant (any negative value: none)
// capturing en passant, the given first move (-1, -1 for none) in front.
void generateMoveList(int depth, Side side, Square enPassant, Square firstFromSquare,
                      Square firstToSquare);
// The same with the squares of side's pieces given (own == sideSquares(side)).
void generateMoveListOf(int depth, Side side, Square enPassant, Square firstFromSquare,
                        Square firstToSquare, std::uint64_t own);

// 1 when a piece of the other side attacks a king of side. Uses the MoveList
// of depth 1 as scratch.
int inCheck(Side side);

// Bit s set when square s holds a king of either side.
std::uint64_t kingSquares();
// inCheck with the kings' squares and each side's squares given (kings equal
// to kingSquares(), sides[s] to sideSquares(s)).
int inCheckWithSquares(Side side, std::uint64_t kings, const std::uint64_t (&sides)[2]);

}  // namespace osprey
