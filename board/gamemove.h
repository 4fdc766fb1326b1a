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

}  // namespace osprey
