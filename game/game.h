// A new game, and the two tests that decide whether the human may castle.
#pragma once

#include "board/types.h"

namespace osprey {

// Piece tables, castling rights, history, square tables, time control, start
// position, and last the opening book (which leaves the start position).
void newGame();

// 1 when the human may castle on that side now, else 0. Both leave the
// Board exactly as they found it.
int canCastleKingSide();
int canCastleQueenSide();

}  // namespace osprey
