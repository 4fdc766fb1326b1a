// The turn driver: the one entry through which the command loop changes the
// game. It checks and applies the human's move (castling and en passant
// included), lets the engine reply, and decides check, mate and stalemate.
#pragma once

#include "board/types.h"
#include "game/outcome.h"

namespace osprey {

// The requests playTurn takes besides a human move.
constexpr Square ResetRequest = NoSquare;  // playTurn(ResetRequest, any): a new game
constexpr Square EngineFirstRequest = 0;   // playTurn(0, 0): the engine moves, the human passes

// Otherwise from and to are the human's move as the command loop passes it
// (rank-mirrored when the human plays black; the driver adds the file mirror).
const Outcome& playTurn(Square from, Square to);
// The engine's turn on the Board as it stands: unless the engine has no legal
// move, chooseMove leaves a move in the Board's engine move (or none), which
// is applied; then the human's side is tested.
const Outcome& engineTurn(void (*chooseMove)());
// OutcomeStatus 0..4 for side to move.
int sideStatus(Side side);
// 0 legal, -1 not; an en passant capture is named by the captured pawn's square.
int isLegalMoveFor(Square from, Square to, Side side);
inline bool isLegalBoardMove(Square from, Square to, Side side) { return isLegalMoveFor(from, to, side) == 0; }

}  // namespace osprey
