// A position in real coordinates laid out on the Board: the engine's pieces
// as side 1, the human's as side 0 at the bottom (the Board is rank-mirrored
// when the engine plays white), the en passant square and the human's
// castling rights; the engine's move is cleared.
#pragma once

#include "game/position.h"

namespace osprey {

void layOutPosition(const Position& p, Colour engineColour);

// Whether colour c's king is attacked in p (the Board is left as it was).
bool colourInCheck(const Position& p, Colour c);

}  // namespace osprey
