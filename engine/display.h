// The console's picture of a turn: the engine's move line, the board picture
// as comment lines, the announcement and the orientation line. When the
// human plays black the picture shows the real board from black's side.
#pragma once

#include "board/types.h"
#include "session/gameend.h"
#include "session/play.h"

namespace osprey {

// "move " and the two squares, in one static buffer that each call overwrites.
const char* moveText(Square from, Square to);
// promotionLetter, when not '\0', follows the squares of the move line (the
// xboard protocol's engine moves name the piece a pawn becomes).
void printOutcome(const Outcome& record, char promotionLetter = '\0');
// The result line of a finished game, as xboard reads it; "" for none.
const char* gameEndText(GameEnd end);

}  // namespace osprey
