#include "session/clock.h"

#include <algorithm>
#include <cstdint>

#include "hash/timecontrol.h"
#include "session/options.h"
#include "session/hand.h"

namespace osprey {

namespace {

constexpr int MsPerSecond = 1000;
constexpr int MsPerCentisecond = 10;

struct ClockState {
    int depthLimit;       // "sd"; 0 for none
    int secondsPerMove;   // "st"; 0 for none
    bool levelSet;        // "level" gives the clock
    bool clockGiven;      // "time" has come since "new"
    int movesPerSession;  // 0: all the game's moves
    int incrementMs;
    int baseMs;
};

ClockState state = {};

// The engine's clock: "time" gives the time left, else "level" its base.
// Under "level" every "time" counts, and one of 0 or less means "move now";
// without it the console's reading holds, where a negative time is no
// clock. Clocks longer than MostClockMs are taken as that.
int engineClockMs() {
    constexpr std::int64_t MostClockMs = 1 << 30;
    std::int64_t clock = NoTime;
    if (state.levelSet && state.clockGiven)
        clock = std::max<std::int64_t>(std::int64_t{timeLeft} * MsPerCentisecond, 0);
    else if (timeLeft != NoTimeLeft) clock = std::int64_t{timeLeft} * MsPerCentisecond;
    else if (state.levelSet) clock = state.baseMs;
    if (clock < 0) return NoTime;
    return static_cast<int>(clock > MostClockMs ? MostClockMs : clock);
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
    state.clockGiven = false;  // "new" clears the time left too
}

void setTimeLeftOnClock(int centiseconds) {
    setTimeLeft(centiseconds);
    state.clockGiven = true;
}

Limits clockLimits() { return clockLimitsFor(gameInHand().engineColour(), gameInHand().engineMovesPlayed()); }

Limits clockLimitsFor(Colour engine, int engineMoves) {
    Limits limits;
    limits.levelClock = state.depthLimit == 0 && state.secondsPerMove == 0 && !state.levelSet;
    limits.depth = state.depthLimit;
    limits.overheadMs = optionValue(OptionId::MoveOverhead);
    if (state.secondsPerMove > 0) {
        limits.moveTimeMs = state.secondsPerMove * MsPerSecond;
        return limits;
    }
    const int clock = engineClockMs();
    if (clock < 0) return limits;
    limits.clockMs[engine] = clock;
    if (state.levelSet) {
        limits.incrementMs[engine] = state.incrementMs;
        limits.movesToGo = state.movesPerSession > 0 ? state.movesPerSession - engineMoves % state.movesPerSession : 0;
    }
    return limits;
}

}  // namespace osprey
