// The protocols' time arithmetic: what a GUI's clock, its fixed time per
// move ("movetime", "st") or its session ("level") allows one move, as an
// aim (start no iteration that cannot end by then) and a deadline. The
// level clock of the plain game is hash/timecontrol.h.
#pragma once

namespace osprey {

// softMs is the aim, hardMs the deadline; 0 in either for none.
struct MoveBudget {
    int softMs;
    int hardMs;
};

// The time a move may take under a GUI's clock: a share of the time left
// for the moves still to come (movesToGo 0: unknown), plus most of the
// increment, and never more than the time left less a reserve for the
// process's own delay, nor (but for the last move before the clock is
// filled again) more than half of that. The deadline is at least 1.
MoveBudget budgetForClock(int timeLeftMs, int incrementMs, int movesToGo, int overheadMs);

// A time for this move alone ("movetime"): all of it but the overhead, and
// never less than half of it, as the deadline; it also caps the budget the
// clock gave.
MoveBudget budgetForMoveTime(MoveBudget clock, int moveTimeMs, int overheadMs);

// A time for every move that is aimed at as well as kept to ("st"): less
// the reserve, as aim and deadline (at least 1).
MoveBudget budgetForTimePerMove(int moveTimeMs, int reserveMs);

// The moves to play before a session's clock is filled again, after
// movesPlayed of the engine's moves; 0 (unknown) when the session holds
// the whole game.
int movesToGoInSession(int movesPerSession, int movesPlayed);

}  // namespace osprey
