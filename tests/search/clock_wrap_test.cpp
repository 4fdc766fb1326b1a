// The search driver with a clock fed by hand across the wraps of its 32-bit
// millisecond count: the book's pause lasts its three seconds and a search
// under the clock stops where it stops far from any wrap.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/board.h"
#include "hash/timecontrol.h"
#include "hash/table.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/makemove.h"
#include "search/options.h"
#include "support/fed_clock.h"
#include "support/position.h"

namespace osprey {
namespace {

using testsupport::fedClock;
using testsupport::feedClock;
using testsupport::SignFlipCount;
using testsupport::WrapToZeroCount;

constexpr std::uint32_t FarFromAnyWrap = 1000000u;
constexpr std::uint32_t ClockStarts[] = {
    FarFromAnyWrap,       SignFlipCount - 1000,   SignFlipCount - 1,
    WrapToZeroCount - 1000, WrapToZeroCount - 1,
};

class DriverClockWrap : public ::testing::Test {
protected:
    void SetUp() override { prepareEngine(); }
    void TearDown() override { testsupport::restoreWallClock(); }
};

TEST_F(DriverClockWrap, BookPauseLastsThreeSecondsAcrossEitherWrap) {
    constexpr Square BookFrom = 12;
    constexpr Square BookTo = 28;
    for (const std::uint32_t start : ClockStarts) {
        prepareEngine();
        // The start position as a book position of line 0, one pass.
        resetSearchFrame(0);
        storeEntry(EngineSide, nodeHash[0], 0, 1, 0, BookFrom, BookTo);
        bookEnabled = 1;
        feedClock(start, 1);
        chooseEngineMove();
        EXPECT_EQ(engineMoveFrom(), BookFrom) << start;
        EXPECT_EQ(engineMoveTo(), BookTo) << start;
        // The first reading is the start; the one that ends the pause is
        // exactly three seconds later.
        EXPECT_EQ(fedClock.readings, static_cast<std::uint64_t>(BookPauseMs) + 1) << start;
        EXPECT_EQ(fedClock.last - start, static_cast<std::uint32_t>(BookPauseMs)) << start;
    }
}

TEST_F(DriverClockWrap, TimedSearchStopsWhereItStopsFarFromAWrap) {
    // Level 4 (600 ms, depth 5 at least) with the clock moving 20 ms a
    // reading: the search deepens past its minimum depth and the clock stops
    // it, whichever count it starts from.
    constexpr int Level = 4;
    constexpr std::uint32_t MsPerReading = 20;
    struct Result {
        int depth;
        int alpha;
        Square from;
        Square to;
        std::uint64_t nodes;
        int taken;
    };
    auto searchFrom = [](std::uint32_t start) {
        prepareEngine();
        searchDepth = Level;
        feedClock(start, MsPerReading);
        nodeCount = 0;
        chooseEngineMove();
        return Result{rootDepth, lastAlpha, engineMoveFrom(), engineMoveTo(), nodeCount, timeTaken()};
    };
    const Result far = searchFrom(FarFromAnyWrap);
    // The clock abandoned the iteration after the last one reported.
    ASSERT_EQ(searchAbandoned, 1);
    ASSERT_GE(far.depth, levelMinDepth[Level]);
    for (const std::uint32_t start : ClockStarts) {
        const Result r = searchFrom(start);
        EXPECT_EQ(searchAbandoned, 1) << start;
        EXPECT_EQ(r.depth, far.depth) << start;
        EXPECT_EQ(r.alpha, far.alpha) << start;
        EXPECT_EQ(r.from, far.from) << start;
        EXPECT_EQ(r.to, far.to) << start;
        EXPECT_EQ(r.nodes, far.nodes) << start;
        EXPECT_EQ(r.taken, far.taken) << start;
    }
}

}  // namespace
}  // namespace osprey
