#include "hash/timecontrol.h"

#include <chrono>

#include "board/types.h"

namespace osprey {

int timeLeft = NoTimeLeft;
int levelTime[MaxLevel + 1];
int levelMinDepth[MaxLevel + 1];
std::int64_t searchStart;
std::int64_t iterationStart;
std::int64_t previousIterationStart;

namespace {

constexpr int LevelTimeMs[MaxLevel + 1] = {0, 0, 0, 40, 600, 2000, 6000, 8000, 30000};
constexpr int LevelMinDepth[MaxLevel + 1] = {0, 0, 0, 3, 5, 5, 6, 7, 7};

// The level played with a given time left (hundredths of a second): the
// first row whose bound the time left exceeds, else the lowest level.
struct LevelChoice {
    int timeLeftAbove;
    int level;
};
constexpr LevelChoice LevelsByTimeLeft[] = {{10000, 7}, {3000, 6}, {1200, 5}};
constexpr int ShortOfTimeLevel = 4;

// An iteration clock that holds no reading of the current search. Every
// search starts with both iteration clocks unset, so the first growth ratio
// of a search never spans the pause between two searches.
constexpr std::int64_t UnsetClock = -1;  // all 64 bits set

// A root iteration is abandoned once the search has used 80% of the level's
// budget. The check runs only between root moves, so the move already under
// way when the limit passes may still finish; the last fifth of the budget
// is kept for it, so that a move rarely runs past its budget.
constexpr double BudgetDivisor = 1.25;

// Growth ratios below this are taken as 0.2. At 0.2 the rule is only a floor:
// it never replaces an observed growth by a smaller one (which would start
// more iterations that cannot finish), it only stops a zero ratio from
// predicting a free next iteration.
constexpr float RatioThreshold = 0.2f;
constexpr float FloorRatio = 0.2f;

// An iteration measured as 0 ms (or less, if the wall clock was set back) took less than
// the clock's resolution: it counts as 1 ms when it divides.
constexpr std::int64_t MinIterationMs = 1;

constexpr std::uint32_t MsPerSecond = 1000;

// The wall clock as a wrapping 32-bit millisecond count.
std::uint32_t wallClockCount() {
    using std::chrono::duration_cast;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto wholeSeconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    const auto extraMs = duration_cast<std::chrono::milliseconds>(sinceEpoch - wholeSeconds);
    return static_cast<std::uint32_t>(wholeSeconds.count()) * MsPerSecond +
           static_cast<std::uint32_t>(extraMs.count());
}

ClockSource clockSource = wallClockCount;

}  // namespace

std::int64_t clockMs() {
    // Read as signed, then widened.
    return static_cast<std::int32_t>(clockSource());
}

void setClockSource(ClockSource source) { clockSource = source != nullptr ? source : wallClockCount; }

void initTimeControl() {
    timeLeft = NoTimeLeft;
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        levelTime[level] = LevelTimeMs[level];
        levelMinDepth[level] = LevelMinDepth[level];
    }
}

void setTimeLeft(int n) { timeLeft = n; }

int startSearchClock(int level) {
    if (timeLeft != NoTimeLeft) {
        level = ShortOfTimeLevel;
        for (const LevelChoice& choice : LevelsByTimeLeft) {
            if (timeLeft > choice.timeLeftAbove) {
                level = choice.level;
                break;
            }
        }
    }
    searchStart = clockMs();
    iterationStart = UnsetClock;
    previousIterationStart = UnsetClock;
    return level;
}

void markIterationStart() {
    if (iterationStart != UnsetClock) previousIterationStart = iterationStart;
    iterationStart = clockMs();
}

int timeIsUp(int level, int depth) {
    if (depth <= levelMinDepth[level]) return 0;
    const double elapsed = static_cast<double>(msBetween(searchStart, clockMs()));
    return static_cast<double>(levelTime[level]) / BudgetDivisor < elapsed ? 1 : 0;
}

int continueDeepening(int depth, int level) {
    const std::int64_t now = clockMs();
    if (depth >= MaxSearchDepth) return 0;
    if (depth < levelMinDepth[level]) return 1;

    const std::int64_t last = msBetween(iterationStart, now);
    const std::int64_t beforeStart =
        previousIterationStart == UnsetClock ? searchStart : previousIterationStart;
    std::int64_t before = msBetween(beforeStart, iterationStart);
    if (before < MinIterationMs) before = MinIterationMs;

    float ratio = static_cast<float>(static_cast<double>(last) / static_cast<double>(before));
    if (ratio < RatioThreshold) ratio = FloorRatio;

    const std::int64_t remaining = levelTime[level] - msBetween(searchStart, now);
    const double predicted = static_cast<double>(last) * ratio;
    return predicted <= static_cast<double>(remaining) ? 1 : 0;
}

int timeTaken() {
    if (searchStart == 0) return 0;
    return static_cast<int>(msBetween(searchStart, clockMs()));
}

}  // namespace osprey
