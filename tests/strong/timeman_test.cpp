// The iteration decisions: a settled best move ends the search before its
// aim, a time for this move alone is spent whole, the limit always stops.
#include <gtest/gtest.h>

#include "strong/timeman.h"

namespace {

strong::TimeManager started(std::int64_t soft, std::int64_t hard) {
    strong::Limits limits;
    limits.softMs = soft;
    limits.hardMs = hard;
    strong::TimeManager time;
    time.start(limits);
    return time;
}

// Iterations that keep the same best move and score, elapsedMs each.
bool settledAnother(strong::TimeManager& time, std::int64_t elapsedMs) {
    const chess::Move best(chess::makeSquare(4, 1), chess::makeSquare(4, 3));
    bool another = true;
    for (int depth = 1; depth <= 10; ++depth) another = time.startAnother(depth, best, 20, 20, elapsedMs);
    return another;
}

TEST(TimeManager, ASettledBestMoveStopsShortOfTheAim) {
    strong::TimeManager clock = started(1000, 4000);
    EXPECT_FALSE(settledAnother(clock, 800));  // 0.7 of the aim, once settled
    strong::TimeManager early = started(1000, 4000);
    EXPECT_TRUE(settledAnother(early, 600));
}

TEST(TimeManager, ATimeForTheMoveIsSpentWhole) {
    strong::TimeManager fixed = started(900, 900);
    EXPECT_TRUE(settledAnother(fixed, 850));
    EXPECT_FALSE(fixed.stopNow(899));
    EXPECT_TRUE(fixed.stopNow(900));
}

TEST(TimeManager, NoPlanNeverStops) {
    strong::TimeManager none = started(0, 0);
    EXPECT_FALSE(none.limited());
    EXPECT_TRUE(settledAnother(none, 1000000));
    EXPECT_FALSE(none.stopNow(1000000));
}

}  // namespace
