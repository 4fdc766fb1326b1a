// Long algebraic move text (e2e4, e7e8q). Castling is written as the king's
// two-square step (e1g1) in standard chess and as the king taking its own
// rook (e1h1) when the position's chess960 flag is on; both forms are read.
#pragma once

#include <string>

#include "chess/position.h"

namespace chess {

std::string moveToText(const Position& pos, Move m);
std::string squareText(Square s);
// The legal move the text names, or NoMove.
Move parseMove(const Position& pos, const std::string& text);

}  // namespace chess
