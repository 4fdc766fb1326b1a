// xboard's clock as the limits of the engine's next move.
#include <gtest/gtest.h>

#include "hash/timecontrol.h"
#include "session/clock.h"
#include "session/hand.h"
#include "support/position.h"

namespace osprey {
namespace {

// Each test starts from a freshly prepared engine, default time control, an empty clock and a hand
// game begun with `Black` as the colour argument. `TearDown` clears the clock and the time control
// again, so no limit set here carries into the next test.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareEngine();
        initTimeControl();
        clearClock();
        startHandGame(Black);
    }
    void TearDown() override {
        clearClock();
        initTimeControl();
    }
};

TEST_F(ClockTest, NothingSetPlaysUnderTheLevelClock) {
    const Limits limits = clockLimits();
    EXPECT_TRUE(limits.levelClock);
    EXPECT_EQ(limits.clockMs[Black], NoTime);
    // The value given to `setTimeLeft` comes back multiplied by ten. Here 3000 gives 30000 ms for
    // Black, and below 12345 gives 123450. White's clock stays unset.
    setTimeLeft(3000);  // "time": still the level clock, with a deadline from it
    const Limits timed = clockLimits();
    EXPECT_TRUE(timed.levelClock);
    EXPECT_EQ(timed.clockMs[Black], 30000);
    EXPECT_EQ(timed.clockMs[White], NoTime);
}

TEST_F(ClockTest, TimePerMoveIsAimedAt) {
    setSecondsPerMove(4);
    const Limits limits = clockLimits();
    EXPECT_FALSE(limits.levelClock);
    EXPECT_EQ(limits.moveTimeMs, 4000);
    // Per-move limits are dropped before the depth limit is set, so the depth is checked on its
    // own. The level clock stays off afterwards.
    forgetMoveLimits();
    setDepthLimit(6);
    EXPECT_EQ(clockLimits().depth, 6);
    EXPECT_FALSE(clockLimits().levelClock);
}

TEST_F(ClockTest, LevelCountsTheEnginesMovesInTheSession) {
    setLevel(40, 300000, 2000);
    Limits limits = clockLimits();
    EXPECT_EQ(limits.clockMs[Black], 300000);  // no "time" yet: the base
    EXPECT_EQ(limits.incrementMs[Black], 2000);
    EXPECT_EQ(limits.movesToGo, 40);
    // Of these four half-moves, Black plays two (e7e5 and b8c6), so the 40 moves to go drop to 38.
    for (const char* text : {"e2e4", "e7e5", "g1f3", "b8c6"}) ASSERT_TRUE(playHandMove(text));
    EXPECT_EQ(clockLimits().movesToGo, 38);
    setTimeLeft(12345);
    EXPECT_EQ(clockLimits().clockMs[Black], 123450);
}

}  // namespace
}  // namespace osprey
