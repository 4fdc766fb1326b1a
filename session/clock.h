// The clock as xboard sets it: a depth limit ("sd"), a fixed time per move
// ("st"), a session of moves with its base time and increment ("level"),
// and the time left ("time", the plain game's time control). It turns them
// into the limits of the engine's next move.
#pragma once

#include "session/think.h"

namespace osprey {

void setDepthLimit(int depth);          // 0: none
void setSecondsPerMove(int seconds);    // 0: none
void setLevel(int movesPerSession, int baseMs, int incrementMs);
// No depth limit, time per move or level: as xboard starts.
void clearClock();
// A new game forgets the depth limit, the time per move and whether "time"
// has come; the level stays.
void forgetMoveLimits();

// The time left on the engine's clock ("time", hundredths of a second): the
// level of the plain game's time control follows it, and under "level" it is
// the clock.
void setTimeLeftOnClock(int centiseconds);

// The limits of the engine's next move in the game in hand: the plain
// game's level clock unless a depth, a time per move or a level is set.
Limits clockLimits();
// The same for a game kept elsewhere, in which the engine plays engine and
// has made engineMoves moves.
Limits clockLimitsFor(Colour engine, int engineMoves);

}  // namespace osprey
