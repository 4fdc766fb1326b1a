// FEN positions for the developer tools and the tests, read by the engine's
// own FEN reader and laid out on the Board as the game record does.
#pragma once

#include "board/types.h"

namespace osprey {

// Loads fen onto the Board (filling the piece-kind tables first) with white
// as side 0 (its pawns moving toward row 0) and stores the side to move
// (0 white, 1 black) in *sideToMove. Returns false, leaving the Board as it
// was, when the FEN is refused.
bool loadFen(const char* fen, Side* sideToMove);

// Loads fen so that the engine (side 1) is to move: as it stands when black
// is to move, mirrored top to bottom with the colours swapped when white is.
bool loadFenForEngine(const char* fen);

}  // namespace osprey
