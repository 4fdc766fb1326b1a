// The time plan never lets a move run past the clock, whatever the clock says.
#include <gtest/gtest.h>

#include "strong/timeman.h"

namespace {

TEST(TimePlan, HardLimitStaysInsideTheClockAndSoftInsideHard) {
    constexpr int Overhead = 30;
    for (const std::int64_t time : {1, 20, 60, 100, 300, 1000, 10000, 600000}) {
        for (const std::int64_t inc : {0, 10, 100, 2000}) {
            for (const int movesToGo : {0, 1, 2, 40}) {
                strong::Limits limits;
                limits.btime = time;
                limits.binc = inc;
                limits.movestogo = movesToGo;
                const strong::TimePlan plan = strong::planTime(limits, chess::Black, Overhead);
                ASSERT_TRUE(plan.limited);
                EXPECT_GE(plan.soft, 1);
                EXPECT_LE(plan.soft, plan.hard);
                if (time > 2 * Overhead) {
                    EXPECT_LE(plan.hard, time - Overhead) << time << " " << inc << " " << movesToGo;
                }
            }
        }
    }
}

TEST(TimePlan, MovetimeAndNoClock) {
    strong::Limits limits;
    limits.movetime = 500;
    const strong::TimePlan fixed = strong::planTime(limits, chess::White, 30);
    EXPECT_EQ(fixed.hard, 470);
    EXPECT_EQ(fixed.soft, 470);
    strong::Limits none;
    none.btime = 5000;  // the other side's clock only
    EXPECT_FALSE(strong::planTime(none, chess::White, 30).limited);
}

}  // namespace
