// Changes to the game position for good, between turns: a new game, one
// applied move, and the two tests that decide whether the human may castle.
// None of them validates its input; callers pass legal moves.
#pragma once

#include "board/types.h"

namespace osprey {

// Piece tables, castling rights, history, square tables, time control, start
// position, and last the opening book (which leaves the start position).
void newGame();

// Moves the piece for good: promotion to a queen, the en passant square of a
// double step, the en passant capture, and the loss of castling rights.
// to is the landing square, also for an en passant capture.
void applyGameMove(Square from, Square to);

// 1 when the human may castle on that side now, else 0. Both leave the
// Board exactly as they found it.
int canCastleKingSide();
int canCastleQueenSide();

}  // namespace osprey
