// Counting leaf positions with the engine's own rules (perft): the engine's
// generator, make and unmake and in-check test, so a count that disagrees
// with a published one points at the engine. A promotion is one move (to a
// queen) and there is no castling, as in the engine.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace osprey {

constexpr int MinPerftDepth = 1;
constexpr int MaxPerftDepth = 16;

// Leaf positions below the Board with side to move, depth plies deep. The
// root's en passant square is the Board's. Returns 0 for a depth outside
// MinPerftDepth..MaxPerftDepth.
std::uint64_t perft(Side side, int depth);

// One legal root move and the leaf positions below it. to is the square the
// piece lands on (for an en passant capture, the landing square, not the
// captured pawn's).
struct RootMoveCount {
    Square from;
    Square to;
    std::uint64_t leaves;
};

// perft split by root move: fills moves (room for MaxMoves entries) in the
// order the engine tries them and returns how many there are.
int perftDivide(Side side, int depth, RootMoveCount* moves);

// Coordinate text of a move, "e2e4": four characters and a terminating 0.
void moveText(Square from, Square to, char* text);

}  // namespace osprey
