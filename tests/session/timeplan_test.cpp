// The one time plan, its figures worked out by hand.
#include <gtest/gtest.h>

#include "session/timeplan.h"
#include "support/named_case.h"

namespace osprey {
namespace {

struct PlanCase {
    const char* name;
    int clockMs;  // NoTime: none
    int incrementMs;
    int movesToGo;
    int moveTimeMs;  // NoTime: none
    int overheadMs;
    int softMs;
    int hardMs;
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, AimAndLimit) {
    const PlanCase& c = GetParam();
    for (Colour engine : {White, Black}) {
        Limits limits;
        limits.clockMs[engine] = c.clockMs;
        limits.clockMs[otherColour(engine)] = 12345;  // the other side's clock plays no part
        limits.incrementMs[engine] = c.incrementMs;
        limits.movesToGo = c.movesToGo;
        limits.moveTimeMs = c.moveTimeMs;
        limits.overheadMs = c.overheadMs;
        const TimePlan plan = planMove(limits, engine);
        EXPECT_EQ(plan.softMs, c.softMs);
        EXPECT_EQ(plan.hardMs, c.hardMs);
    }
}

// Clock 60000, overhead 100: reserve 100 + min(3000, 200) = 300, usable
// 59700; a thirtieth is 1990, four of them 7960, under a third (19900).
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTest,
    ::testing::Values(
        PlanCase{"MoveTimeLessTheOverhead", NoTime, 0, 0, 1000, 100, 900, 900},
        PlanCase{"MoveTimeNeverBelowHalf", NoTime, 0, 0, 100, 100, 50, 50},
        PlanCase{"MoveTimeOverheadLargerThanIt", NoTime, 0, 0, 100, 5000, 50, 50},
        PlanCase{"MoveTimeZero", NoTime, 0, 0, 0, 100, 1, 1},
        PlanCase{"NoLimitAtAll", NoTime, 0, 0, NoTime, 100, 0, 0},
        PlanCase{"ClockAlone", 60000, 0, 0, NoTime, 100, 1990, 7960},
        // 10 s + 0.1 s: usable 9700, 323 + 75 = 398, limit 1592.
        PlanCase{"ClockAndIncrement", 10000, 100, 0, NoTime, 100, 398, 1592},
        // Moves to go 10: 5970 aimed at, the limit a third (19900).
        PlanCase{"MovesToGo", 60000, 0, 10, NoTime, 100, 5970, 19900},
        // More than 40 moves to go count as 40.
        PlanCase{"ManyMovesToGo", 60000, 0, 90, NoTime, 100, 1492, 5968},
        // The last move before the clock is filled: three quarters of 59700.
        PlanCase{"LastMoveOfTheSession", 60000, 0, 1, NoTime, 100, 44775, 44775},
        // A tiny clock keeps a millisecond; an overhead larger than the
        // clock leaves that and no more.
        PlanCase{"TinyClock", 50, 0, 0, NoTime, 100, 1, 1},
        PlanCase{"OverheadLargerThanTheClock", 60000, 0, 0, NoTime, 100000, 1, 1},
        PlanCase{"EmptyClock", 0, 0, 0, NoTime, 0, 1, 1},
        // About 12 days: no overflow.
        PlanCase{"HugeClock", 1 << 30, 0, 0, NoTime, 100, 35791384, 143165536},
        // The move time caps the clock's plan.
        PlanCase{"MoveTimeCapsTheClock", 60000, 0, 0, 1000, 100, 900, 900},
        PlanCase{"ClockBelowTheMoveTime", 60000, 0, 0, 9000, 100, 1990, 7960}));

// Whatever the clock, the limit stays inside it and the aim inside the limit.
TEST(Plan, LimitStaysInsideTheClock) {
    for (const int clock : {1, 20, 60, 100, 300, 1000, 10000, 600000}) {
        for (const int increment : {0, 10, 100, 2000}) {
            for (const int movesToGo : {0, 1, 2, 40}) {
                Limits limits;
                limits.clockMs[Black] = clock;
                limits.incrementMs[Black] = increment;
                limits.movesToGo = movesToGo;
                limits.overheadMs = 30;
                const TimePlan plan = planMove(limits, Black);
                EXPECT_GE(plan.softMs, 1);
                EXPECT_LE(plan.softMs, plan.hardMs);
                if (clock > 60) {
                    EXPECT_LE(plan.hardMs, clock - 30) << clock << " " << increment << " " << movesToGo;
                }
            }
        }
    }
}

}  // namespace
}  // namespace osprey
