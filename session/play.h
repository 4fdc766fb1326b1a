// The game operations that the front ends share, each written once: a new
// game, the engine's first move as white, the console's move, positions
// from FEN text, and the outcomes the console's picture shows.
#pragma once

#include <string_view>

#include "game/outcome.h"
#include "game/position.h"

namespace osprey {

// A new game with the human on white and fresh hash keys, the record at the
// start position with the engine on black (start-up, and "new" in the
// console and xboard); the reset's outcome.
const Outcome& startNewGame();
// A new game in which the engine moves first, as white ("white"); its
// move played and recorded.
const Outcome& startGameEngineFirst();
// A new game for a GUI that sets up its own positions: the table emptied,
// the book built again, the record at the start position with the engine
// on white.
void startGuiGame();

// The console's move in real squares; a promotion other than the queen's
// is refused. nullptr when a piece letter comes with a move that promotes
// nothing (the line is no move).
const Outcome* playConsoleMove(GameMove move);

// The position of a FEN text, or why there is none (see game/fen.h).
const char* readPosition(std::string_view fen, Position* out);
// p with its castling rights dropped where king or rook is not at home, or
// why p is no sound position.
const char* soundPosition(const Position& p, Position* out);

// The record's current position laid out, as the console's picture shows it.
const Outcome& recordOutcome();
// The answer to an illegal move.
const Outcome& illegalOutcome();

}  // namespace osprey
