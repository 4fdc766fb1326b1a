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
// widened with its sign. The count wraps every 49.7 days (and its sign flips
// halfway), so a reading means nothing alone: compare two readings only
// through msBetween.
std::int64_t clockMs();

// The milliseconds from reading earlier to reading later: the wrapping
// 32-bit difference read as signed, right across either wrap for any two
// readings less than 24.8 days apart.
constexpr std::int64_t msBetween(std::int64_t earlier, std::int64_t later) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

// The source of the 32-bit millisecond count behind clockMs. Tests set one
// to feed chosen readings (across a wrap, say); nullptr puts back the wall
// clock. The engine itself never calls this.
using ClockSource = std::uint32_t (*)();
void setClockSource(ClockSource source);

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
