// A new game, and castling's rule with the two tests that decide whether
// the human may castle.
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

// Castling's rule on the Board for side's king on king and the rook on rook:
// every square between them empty, and neither the king's square, the one it
// crosses nor the one it lands on attacked (kings of side put on the last
// two for one check test). Leaves the Board as it was.
bool castlingIsSafe(Side side, Square king, Square rook);

}  // namespace osprey
