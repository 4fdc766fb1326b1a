// Move text, the one reader and writer: "e2e4", and "e7e8q" with the piece
// a pawn becomes (q, r, b or n) on the last rank. Squares are real ones.
#pragma once

#include <cstddef>
#include <string_view>

#include "game/position.h"

namespace osprey {

constexpr int MoveTextSize = 6;  // "e7e8q" and its terminator

// The square that text names ("e4"); false when it names none.
bool readSquareText(std::string_view text, Square* square);

// Whether text begins with two squares, as "e2e4" does.
bool startsWithSquarePair(std::string_view text);

// Reads "e2e4" or "e7e8q"; false when the text is no move. Checks the
// syntax only.
bool readMoveText(std::string_view text, GameMove* move);

// Adds a move's text to the moves in out, which hold *used characters and
// their terminator, after a blank when there are some; false, and nothing
// changes, when it does not fit in room with the terminator.
bool appendMoveText(std::string_view text, char* out, std::size_t room, std::size_t* used);

// Writes the move as "e2e4", with the promotion letter when a pawn reaches
// the last rank (q when the move names no piece); out holds MoveTextSize
// characters.
void writeMoveText(const Position& before, GameMove move, char* out);
// Whether the move takes a pawn to its last row.
bool promotes(const Position& before, GameMove move);

}  // namespace osprey
