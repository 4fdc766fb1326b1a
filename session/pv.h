// The principal variation: from the Board's position (the engine to move),
// the engine's move when the search has chosen one, then the table's stored
// move of each position in turn, as long as it is legal there.
#pragma once

#include "game/position.h"

namespace osprey {

// Writes at most maxMoves moves in real coordinates; returns how many. The
// Board is left as it was.
int principalVariation(GameMove* moves, int maxMoves);

// The same, as text: moves such as "e2e4" or "e7e8q" separated by blanks,
// terminated. The Board must hold the game record's current position, laid
// out. out holds at least 6 x maxMoves characters.
void principalVariationText(char* out, int maxMoves);

}  // namespace osprey
