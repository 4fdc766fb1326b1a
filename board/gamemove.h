// A move applied to the Board for good, between turns (the search makes and
// unmakes its own moves instead). It validates nothing; callers pass legal
// moves.
#pragma once

#include "board/types.h"

namespace osprey {

// Moves the piece for good: promotion to a queen, the en passant square of a
// double step, the en passant capture, and the loss of the human's castling
// rights. to is the landing square, also for an en passant capture.
void applyGameMove(Square from, Square to);

// The search names an en passant capture as a pawn's sideways step onto the
// captured pawn, a game by the square the pawn lands on. Both translations
// read the Board before the move.
// The landing square of the search's move from -> to.
Square landingSquareOf(Square from, Square to);
// The search's target square of the game move from -> to: a pawn's diagonal
// step onto an empty square goes to the captured pawn's square.
Square searchTargetOf(Square from, Square to);
// A pawn's step along its row: the search's name of an en passant capture,
// and so, typed as a game move, no chess move.
bool isSidewaysPawnStep(Square from, Square to);

}  // namespace osprey
