#include "session/clock.h"

#include "hash/budget.h"
#include "hash/timecontrol.h"
#include "session/record.h"

namespace osprey {

namespace {

// The process's own delay, kept back from every move under the GUI's clock.
constexpr int ReserveMs = 50;
constexpr int MsPerSecond = 1000;
constexpr int MsPerCentisecond = 10;

struct ClockState {
    int depthLimit;       // "sd"; 0 for none
    int secondsPerMove;   // "st"; 0 for none
    bool levelSet;        // "level" gives the clock
    int movesPerSession;  // 0: all the game's moves
    int incrementMs;
    int baseMs;
};

ClockState state = {};

// Moves the engine has played since the record's start.
int engineMovesPlayed() {
    int count = 0;
    for (int i = 0; i < gameRecord.moveCount; ++i) {
        const Colour mover = i % 2 == 0 ? gameRecord.start.toMove : otherColour(gameRecord.start.toMove);
        if (mover == gameRecord.engineColour) ++count;
    }
    return count;
}

// The engine's clock: "time" gives the time left, else "level" its base.
int engineClockMs() {
    if (timeLeft != NoTimeLeft) return timeLeft * MsPerCentisecond;
    if (state.levelSet) return state.baseMs;
    return NoTime;
}

}  // namespace

void setDepthLimit(int depth) { state.depthLimit = depth; }
void setSecondsPerMove(int seconds) { state.secondsPerMove = seconds; }

void setLevel(int movesPerSession, int baseMs, int incrementMs) {
    state.levelSet = true;
    state.movesPerSession = movesPerSession;
    state.baseMs = baseMs;
    state.incrementMs = incrementMs;
    state.secondsPerMove = 0;
}

void clearClock() { state = ClockState{}; }

void forgetMoveLimits() {
    state.depthLimit = 0;
    state.secondsPerMove = 0;
}

Limits clockLimits() {
    Limits limits;
    limits.levelClock = state.depthLimit == 0 && state.secondsPerMove == 0 && !state.levelSet;
    limits.depth = state.depthLimit;
    limits.overheadMs = ReserveMs;
    if (state.secondsPerMove > 0) {
        limits.moveTimeMs = state.secondsPerMove * MsPerSecond;
        limits.moveTimeIsAim = true;
        return limits;
    }
    const int clock = engineClockMs();
    if (clock < 0) return limits;
    const Colour engine = gameRecord.engineColour;
    limits.clockMs[engine] = clock;
    if (state.levelSet) {
        limits.incrementMs[engine] = state.incrementMs;
        limits.movesToGo = movesToGoInSession(state.movesPerSession, engineMovesPlayed());
    }
    return limits;
}

}  // namespace osprey
