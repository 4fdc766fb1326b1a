// Test set-up shared by the suites: a freshly initialised engine with fixed
// keys, and positions loaded from FEN (white = side 0, black = side 1).
#pragma once

#include "board/types.h"

namespace osprey {

// Keys from a fixed seed, move tables, piece and square tables, empty history
// and transposition table, time control reset, options at their start values
// but with the book off (so that nothing pauses), and the start position.
void prepareEngine();

// Loads fen onto the Board and fails the current test when it is malformed.
void loadPosition(const char* fen);

}  // namespace osprey
