// The millisecond clock and the time control. A level (3..8) picks a time
// budget and a minimum depth; once the GUI has sent "time", every search
// start picks the level from the time left.
#pragma once

#include <cstdint>

namespace osprey {

constexpr int MinLevel = 3;
constexpr int MaxLevel = 8;
constexpr int NoTimeLeft = -1;

extern int timeLeft;  // hundredths of a second, -1 when none received
extern int levelTime[MaxLevel + 1];
extern int levelMinDepth[MaxLevel + 1];
extern std::int64_t searchStart;
extern std::int64_t iterationStart;
extern std::int64_t previousIterationStart;

// Wall clock in milliseconds, computed in wrapping 32-bit arithmetic and
// widened with its sign; only differences are meaningful.
std::int64_t clockMs();

void initTimeControl();
void setTimeLeft(int n);
// Starts the search clock; returns the level to search at: the given one,
// or the one the time left calls for once "time" has been received.
int startSearchClock(int level);
void markIterationStart();
int timeIsUp(int level, int depth);
int continueDeepening(int depth, int level);
int timeTaken();

}  // namespace osprey
