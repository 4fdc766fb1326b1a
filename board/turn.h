// The turn driver: the one entry through which the command loop changes the
// game. It checks and applies the human's move (castling and en passant
// included), lets the engine reply, and decides check, mate and stalemate.
#pragma once

#include "board/types.h"
#include "engine/display.h"

namespace osprey {

// from -1: reset (a new game); (0, 0): the engine moves without a human move;
// otherwise the human's move as the command loop passes it.
const Outcome& playTurn(Square from, Square to);
// OutcomeStatus 0..4 for side to move.
int sideStatus(Side side);
// 0 legal, -1 not; an en passant capture is named by the captured pawn's square.
int isLegalMoveFor(Square from, Square to, Side side);

}  // namespace osprey
