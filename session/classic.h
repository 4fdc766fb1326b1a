// The classic engine behind think: its search driver under the level clock,
// or its GUI search under the budget the limits give.
#pragma once

#include "session/think.h"

namespace osprey {

// The classic engine behind think.
ThinkingEngine& classicThinker();

// The engine's turn in the game record (it must be the side to move), as the
// console plays it: the end announced when the engine has no move, else a
// search as think's, its move played and recorded; the outcome as the
// console shows it.
const Outcome& playEngineTurn(const Limits& limits, ThinkListener& listener);

// Starts the search limits for a search by the classic engine: input through
// the listener, the clock's deadline and the node budget (deferred to
// ponderhit when pondering), the root moves.
void beginClassicSearch(const Limits& limits, ThinkListener& listener, Colour engine);
// Chooses the engine's move on the Board (the Board's engine move, in game
// naming); always a legal one when there is one, unless the listener drops it.
// true when it came from the book.
bool chooseClassicMove();
void endClassicSearch();

// The time limits of a ponder search start now.
void classicPonderhit();

// The built-in book's move for the record's position, when the book is on
// and holds one.
bool classicBookMove(GameMove* move);

// The figures of the last search, as the console's statistics show them.
struct SearchFigures {
    int depth;
    int alpha;
    int ms;
    bool abandoned;
    bool nullMove;
};
SearchFigures lastSearchFigures();
// The last search's score in centipawns (0 for a mate), as the session reports it.
int lastScoreCentipawns();

}  // namespace osprey
