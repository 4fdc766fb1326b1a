// A FEN reader for the developer tools and the tests (the engine itself never
// reads positions). White becomes side 0 as the FEN stands (its pawns move
// toward row 0), black side 1; the castling field is read and ignored.
#pragma once

#include "board/types.h"

namespace osprey {

// Loads fen onto the Board (filling the piece-kind tables first) and stores
// the side to move (0 white, 1 black) in *sideToMove. Returns false, leaving
// the Board in an unspecified state, when the FEN is malformed.
bool loadFen(const char* fen, Side* sideToMove);

// Loads fen so that the engine (side 1) is to move: as it stands when black
// is to move, mirrored top to bottom with the colours swapped when white is.
bool loadFenForEngine(const char* fen);

}  // namespace osprey
