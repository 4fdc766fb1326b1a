// The time control: the level chosen from the time left, the iteration
// clocks, and the decisions to abandon or deepen. The clocks are set by hand
// relative to the current reading, so no assertion depends on how fast the
// machine is beyond a few milliseconds of slack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/types.h"
#include "search/options.h"
#include "hash/timecontrol.h"
#include "support/fed_clock.h"
#include "support/named_case.h"

namespace osprey {
namespace {

constexpr std::int64_t Unset = -1;  // an iteration clock with no reading
constexpr std::int64_t LongAgo = 1000000;

class TimeControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        initTimeControl();
        searchDepth = 3;
    }

    // Pretends the search started startedAgo ms ago, the iteration before
    // the last one started previousAgo ms ago and the last one lastAgo ms ago.
    static void setClocks(std::int64_t startedAgo, std::int64_t previousAgo, std::int64_t lastAgo) {
        const std::int64_t now = clockMs();
        searchStart = now - startedAgo;
        previousIterationStart = previousAgo == Unset ? Unset : now - previousAgo;
        iterationStart = now - lastAgo;
    }
};

TEST_F(TimeControlTest, NewGameForgetsTheTimeLeftAndFillsTheTables) {
    setTimeLeft(5000);
    initTimeControl();
    EXPECT_EQ(timeLeft, NoTimeLeft);
    const int budgets[] = {40, 600, 2000, 6000, 8000, 30000};
    const int minDepths[] = {3, 5, 5, 6, 7, 7};
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        EXPECT_EQ(levelTime[level], budgets[level - MinLevel]) << level;
        EXPECT_EQ(levelMinDepth[level], minDepths[level - MinLevel]) << level;
    }
}

TEST_F(TimeControlTest, LevelIsChosenFromTheTimeLeftAtEachSearchStart) {
    struct Case {
        int timeLeft;
        int level;
    };
    const Case cases[] = {{30000, 7}, {10001, 7}, {10000, 6}, {3001, 6}, {3000, 5},
                          {1201, 5},  {1200, 4},  {1, 4},     {0, 4},    {-5, 4},
                          {-2147483647 - 1, 4}};
    for (const Case& c : cases) {
        setTimeLeft(c.timeLeft);
        EXPECT_EQ(startSearchClock(8), c.level) << "time left " << c.timeLeft;
    }
}

TEST_F(TimeControlTest, WithoutTimeLeftTheLevelIsLeftAlone) {
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        EXPECT_EQ(startSearchClock(level), level);
    }
}

TEST_F(TimeControlTest, TimeTakenIsZeroUntilTheClockHasStarted) {
    searchStart = 0;
    EXPECT_EQ(timeTaken(), 0);
    startSearchClock(MinLevel);
    EXPECT_NE(searchStart, 0);
    EXPECT_GE(timeTaken(), 0);
}

TEST_F(TimeControlTest, EachSearchStartsWithUnsetIterationClocks) {
    iterationStart = previousIterationStart = 12345;  // left over from an earlier search
    startSearchClock(MinLevel);
    EXPECT_EQ(iterationStart, Unset);
    EXPECT_EQ(previousIterationStart, Unset);

    markIterationStart();
    EXPECT_EQ(previousIterationStart, Unset);  // no iteration before the first
    const std::int64_t first = iterationStart;
    EXPECT_NE(first, Unset);

    markIterationStart();
    EXPECT_EQ(previousIterationStart, first);
}

TEST_F(TimeControlTest, NoRootAtOrBelowTheMinimumDepthIsAbandoned) {
    searchStart = clockMs() - LongAgo;  // far past every budget
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        for (int depth = 1; depth <= levelMinDepth[level]; ++depth) {
            EXPECT_EQ(timeIsUp(level, depth), 0) << "level " << level << " depth " << depth;
        }
        EXPECT_EQ(timeIsUp(level, levelMinDepth[level] + 1), 1) << "level " << level;
    }
}

TEST_F(TimeControlTest, AbandonLimitLiesWithinTheBudget) {
    // Exactly at the budget the root is abandoned; right after the start it is not.
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        const int depth = levelMinDepth[level] + 1;
        searchStart = clockMs() - levelTime[level];
        EXPECT_EQ(timeIsUp(level, depth), 1) << level;
    }
    searchStart = clockMs();
    EXPECT_EQ(timeIsUp(8, 8), 0);
}

TEST_F(TimeControlTest, DeepeningAlwaysStopsAtEighteen) {
    setClocks(2000, 2000, 1000);  // 1000 ms twice: the next would easily fit
    EXPECT_EQ(continueDeepening(MaxSearchDepth - 1, 8), 1);
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        EXPECT_EQ(continueDeepening(MaxSearchDepth, level), 0) << level;
    }
}

TEST_F(TimeControlTest, DeepeningBelowTheMinimumDepthIgnoresTheClock) {
    setClocks(LongAgo, LongAgo, LongAgo / 2);
    EXPECT_EQ(continueDeepening(3, 4), 1);
    EXPECT_EQ(continueDeepening(4, 4), 1);
    EXPECT_EQ(continueDeepening(5, 4), 0);
    EXPECT_EQ(continueDeepening(6, 8), 1);
    EXPECT_EQ(continueDeepening(7, 8), 0);
}

TEST_F(TimeControlTest, DeepeningPredictsTheNextIterationFromTheGrowth) {
    // Level 8, 30000 ms: iterations of 1000 ms then 2000 ms predict 4000 ms,
    // which fits in the 27000 ms left.
    setClocks(3000, 3000, 2000);
    EXPECT_EQ(continueDeepening(8, 8), 1);
    // 1000 ms then 10000 ms predict 100000 ms, which does not fit.
    setClocks(11000, 11000, 10000);
    EXPECT_EQ(continueDeepening(8, 8), 0);
    // The budget is spent: even a quick iteration does not follow.
    setClocks(31000, 1000, 500);
    EXPECT_EQ(continueDeepening(8, 8), 0);
}

TEST_F(TimeControlTest, FirstRatioOfASearchIsMeasuredFromTheSearchStart) {
    // With no iteration before the last one in this search, the gap from the
    // search start to the last iteration stands in for it (never the time
    // since some iteration of an earlier search).
    setClocks(30, Unset, 20);  // 10 ms, then 20 ms: 40 ms predicted, 10 ms left
    EXPECT_EQ(continueDeepening(3, 3), 0);
    setClocks(2000, Unset, 1000);  // 1000 ms, then 1000 ms: fits in level 8
    EXPECT_EQ(continueDeepening(7, 8), 1);
    setClocks(11000, Unset, 10000);  // 1000 ms, then 10000 ms: 100 s predicted
    EXPECT_EQ(continueDeepening(7, 8), 0);
}

TEST_F(TimeControlTest, ZeroMillisecondIterationsAreHandledWithoutDividingByZero) {
    // Both iterations took 0 ms: the next is predicted to be about as quick,
    // and deepening goes on.
    setClocks(0, 0, 0);
    EXPECT_EQ(continueDeepening(7, 8), 1);
    // The iteration before took 0 ms and the last 100 ms: the one before counts
    // as 1 ms, so 100 x 100 ms = 10 s is predicted, which fits in level 8.
    setClocks(100, 100, 100);
    EXPECT_EQ(continueDeepening(8, 8), 1);
    // 200 ms after 0 ms: 40 s predicted, more than level 8's 30 s.
    setClocks(200, 200, 200);
    EXPECT_EQ(continueDeepening(8, 8), 0);
}


// Across either wrap of the 32-bit count the time control must answer as it
// does anywhere else. Each case starts the search clock a little before a
// wrap (or far from both) and then feeds readings by hand; the expected
// answers are worked out from the budgets, not from a reading of the clock.
struct ClockStart {
    const char* name;
    std::uint32_t count;
};
constexpr ClockStart ClockStarts[] = {
    {"far from a wrap", 1000000u},
    {"just before the sign flip", testsupport::SignFlipCount - 1},
    {"before the sign flip", testsupport::SignFlipCount - 100},
    {"long before the sign flip", testsupport::SignFlipCount - 2999},
    {"just before the wrap to zero", testsupport::WrapToZeroCount - 1},
    {"before the wrap to zero", testsupport::WrapToZeroCount - 100},
    {"long before the wrap to zero", testsupport::WrapToZeroCount - 2999},
};

class ClockWrapTest : public ::testing::TestWithParam<ClockStart> {
protected:
    void SetUp() override { initTimeControl(); }
    void TearDown() override { testsupport::restoreWallClock(); }

    // The search clock started at the case's count; the clock now stands
    // elapsed ms later.
    void startAndAdvance(int level, std::uint32_t elapsed) const {
        testsupport::feedClock(GetParam().count, 0);
        startSearchClock(level);
        testsupport::feedClock(GetParam().count + elapsed, 0);
    }
    // Iterations started firstAt and secondAt ms after the search, and the
    // clock now stands nowAt ms after it.
    void iterations(std::uint32_t firstAt, std::uint32_t secondAt, std::uint32_t nowAt) const {
        const std::uint32_t start = GetParam().count;
        testsupport::feedClock(start, 0);
        startSearchClock(8);
        testsupport::feedClock(start + firstAt, 0);
        markIterationStart();
        testsupport::feedClock(start + secondAt, 0);
        markIterationStart();
        testsupport::feedClock(start + nowAt, 0);
    }
};

TEST_P(ClockWrapTest, TimeTakenCountsTheMillisecondsSinceTheStart) {
    for (const std::uint32_t elapsed : {0u, 1u, 99u, 100u, 101u, 2999u, 3000u, 60000u}) {
        startAndAdvance(MinLevel, elapsed);
        EXPECT_EQ(timeTaken(), static_cast<int>(elapsed)) << elapsed;
    }
}

TEST_P(ClockWrapTest, TimeIsUpOnceFourFifthsOfTheBudgetHavePassed) {
    for (int level = MinLevel; level <= MaxLevel; ++level) {
        const int depth = levelMinDepth[level] + 1;
        const std::uint32_t limit = static_cast<std::uint32_t>(levelTime[level]) * 4 / 5;
        startAndAdvance(level, 0);
        EXPECT_EQ(timeIsUp(level, depth), 0) << level;
        startAndAdvance(level, limit);
        EXPECT_EQ(timeIsUp(level, depth), 0) << level;
        startAndAdvance(level, limit + 1);
        EXPECT_EQ(timeIsUp(level, depth), 1) << level;
        startAndAdvance(level, static_cast<std::uint32_t>(levelTime[level]) + 5000);
        EXPECT_EQ(timeIsUp(level, depth), 1) << level;
    }
}

TEST_P(ClockWrapTest, DeepeningPredictsTheNextIterationAcrossTheWrap) {
    // Level 8, 30000 ms: 1000 ms then 2000 ms predict 4000 ms, which fits.
    iterations(0, 1000, 3000);
    EXPECT_EQ(continueDeepening(8, 8), 1);
    // 1000 ms then 10000 ms predict 100000 ms, which does not.
    iterations(0, 1000, 11000);
    EXPECT_EQ(continueDeepening(8, 8), 0);
    // The budget is spent: even a quick iteration does not follow.
    iterations(30000, 30500, 31000);
    EXPECT_EQ(continueDeepening(8, 8), 0);
    // Two quick iterations right after the start: deepening goes on.
    iterations(0, 0, 0);
    EXPECT_EQ(continueDeepening(7, 8), 1);
}

std::string startName(const ::testing::TestParamInfo<ClockStart>& param) {
    std::string name;
    for (const char* c = param.param.name; *c != '\0'; ++c) {
        if (*c != ' ') name += *c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Starts, ClockWrapTest, ::testing::ValuesIn(ClockStarts), startName);

}  // namespace
}  // namespace osprey
