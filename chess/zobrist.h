// Random keys that make a position's hash: one per piece on each square, one
// per castling-rights set, one per en-passant file and one for black to move.
// Filled from a fixed seed before main(), so keys are the same every run.
#pragma once

#include "chess/types.h"

namespace chess::zobrist {

extern Key PieceSquare[16][64];
extern Key Castling[16];
extern Key EnPassantFile[8];
extern Key BlackToMove;

}  // namespace chess::zobrist
