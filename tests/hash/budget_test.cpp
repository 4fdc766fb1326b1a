// The protocols' time arithmetic, worked out by hand.
#include <gtest/gtest.h>

#include "hash/budget.h"

namespace osprey {
namespace {

TEST(Budget, ClockSharesTheUsableTimeAndKeepsHalfInHand) {
    // 60 s, no increment, 50 ms overhead: reserve 3050, usable 56950; a
    // 25th of it aimed at, four times that as the deadline.
    const MoveBudget b = budgetForClock(60000, 0, 0, 50);
    EXPECT_EQ(b.softMs, 2278);
    EXPECT_EQ(b.hardMs, 9112);
    // The last move before the clock is filled again may use all of it.
    const MoveBudget last = budgetForClock(1000, 0, 1, 0);
    EXPECT_EQ(last.hardMs, 950);
    EXPECT_EQ(budgetForClock(0, 0, 0, 50).hardMs, 1);  // never "no deadline"
}

TEST(Budget, MoveTimeKeepsTheOverheadButNeverMoreThanHalf) {
    EXPECT_EQ(budgetForMoveTime({0, 0}, 1000, 100).hardMs, 900);
    EXPECT_EQ(budgetForMoveTime({0, 0}, 100, 100).hardMs, 50);
    EXPECT_EQ(budgetForMoveTime({0, 0}, 0, 100).hardMs, 1);
    EXPECT_EQ(budgetForMoveTime({0, 0}, 1000, 100).softMs, 0);
    // It caps what the clock gave.
    const MoveBudget capped = budgetForMoveTime({2000, 8000}, 1000, 100);
    EXPECT_EQ(capped.softMs, 900);
    EXPECT_EQ(capped.hardMs, 900);
    EXPECT_EQ(budgetForMoveTime({300, 600}, 1000, 100).hardMs, 600);
}

TEST(Budget, SecondsPerMoveAimAndDeadlineAlike) {
    const MoveBudget b = budgetForTimePerMove(5000, 50);
    EXPECT_EQ(b.softMs, 4950);
    EXPECT_EQ(b.hardMs, 4950);
}

TEST(Budget, SessionCountsDownToItsLastMove) {
    EXPECT_EQ(movesToGoInSession(40, 0), 40);
    EXPECT_EQ(movesToGoInSession(40, 39), 1);
    EXPECT_EQ(movesToGoInSession(40, 40), 40);
    EXPECT_EQ(movesToGoInSession(0, 12), 0);
}

}  // namespace
}  // namespace osprey
