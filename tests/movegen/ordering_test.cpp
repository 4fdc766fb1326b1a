// History ordering against a plain stable sort, for every list length the
// MoveList can hold, and the history counters themselves.
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "movegen_fixture.h"

namespace osprey::testing {
namespace {

// Fixture whose from and to arrays form the move list given to orderMoves.
class OrderingTest : public MovegenTest {
protected:
    std::int32_t from[MaxMoves] = {};
    std::int32_t to[MaxMoves] = {};

    // Gives move i the pair (i / 64, i % 64), whose counter is set to keys[i].
    void setKeys(const std::vector<int>& keys) {
        // Clearing first zeroes every counter not set here, so counts left by earlier tests cannot
        // leak into the keys.
        clearHistory();
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            // Index i maps to (i / SquareCount, i % SquareCount), a distinct pair for each i, so
            // each move has its own counter; i = 70 gives (1, 6).
            from[i] = i / SquareCount;
            to[i] = i % SquareCount;
            HistoryTable[from[i]][to[i]] = keys[i];
        }
    }

    std::vector<int> order(int n, int firstMoveGiven) {
        // Copies the n returned indices so EXPECT_EQ can compare them; n = 0 gives an empty
        // vector.
        const std::int32_t* result = orderMoves(from, to, n, firstMoveGiven);
        return std::vector<int>(result, result + n);
    }
};

// Highest key first, later index first among equals; entry 0 in front when
// it is the first move.
std::vector<int> referenceOrder(const std::vector<int>& keys, int n, bool firstMoveGiven) {
    std::vector<int> indices(n);
    // Descending indices let the stable sort break ties by later index first, since equal keys
    // keep their input order.
    std::iota(indices.rbegin(), indices.rend(), 0);  // n-1 .. 0
    // Index 0 is last after the reverse fill, so pop_back takes the first move out of the sort.
    if (firstMoveGiven && n > 0) indices.pop_back();
    std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) { return keys[a] > keys[b]; });
    if (firstMoveGiven && n > 0) indices.insert(indices.begin(), 0);
    return indices;
}

TEST_F(OrderingTest, WorkedExample) {
    setKeys({3, 1, 3, 2, 0, 3});
    // Trace: key 3 at indices 5, 2, 0 comes first, then 3, 1, 4 for keys 2, 1, 0; with the first
    // move given, 0 leaves the sort and returns in front.
    EXPECT_EQ(order(6, 0), (std::vector<int>{5, 2, 0, 3, 1, 4}));
    EXPECT_EQ(order(6, 1), (std::vector<int>{0, 5, 2, 3, 1, 4}));
}

TEST_F(OrderingTest, EqualKeysReverseTheList) {
    setKeys(std::vector<int>(9, 0));
    EXPECT_EQ(order(9, 0), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(order(9, 1), (std::vector<int>{0, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(order(1, 0), std::vector<int>{0});
    EXPECT_EQ(order(1, 1), std::vector<int>{0});
    EXPECT_TRUE(order(0, 0).empty());
    EXPECT_TRUE(order(0, 1).empty());
}

// Every length 0..300, with and without a first move, with few distinct keys
// (many ties) and with many (few ties), including a first move whose own
// count is the highest or the lowest.
TEST_F(OrderingTest, MatchesStableSortForEveryLength) {
    std::mt19937 random(20240611);
    // Three distinct keys force long runs of ties; a thousand leaves few.
    for (const int distinctKeys : {3, 1000}) {
        for (int n = 0; n <= MaxMoves; ++n) {
            std::vector<int> keys(MaxMoves);
            std::uniform_int_distribution<int> pick(0, distinctKeys - 1);
            for (int& key : keys) key = pick(random);
            setKeys(keys);
            for (const int firstMoveGiven : {0, 1}) {
                // ASSERT ends the test at the first mismatch among hundreds of comparisons.
                ASSERT_EQ(order(n, firstMoveGiven), referenceOrder(keys, n, firstMoveGiven != 0))
                    << "n " << n << " first move " << firstMoveGiven << " keys " << distinctKeys;
            }
        }
    }
}

TEST_F(OrderingTest, SortedAndReverseSortedInput) {
    std::vector<int> ascending(MaxMoves);
    std::iota(ascending.begin(), ascending.end(), 0);
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    for (const std::vector<int>& keys : {ascending, descending}) {
        setKeys(keys);
        for (const int n : {2, 3, 5, 7, 8, 9, 17, 255, 256, 257, MaxMoves}) {
            EXPECT_EQ(order(n, 0), referenceOrder(keys, n, false)) << n;
            EXPECT_EQ(order(n, 1), referenceOrder(keys, n, true)) << n;
        }
    }
}

TEST_F(OrderingTest, HistoryAddsOnePerUpdateWhateverTheDepth) {
    addHistory(12, 28, 5);
    addHistory(12, 28, 5);
    addHistory(12, 28, 1);
    addHistory(12, 28, 19);
    // Updates at depths 5, 5, 1 and 19 give 4, so each one added one whatever its depth.
    EXPECT_EQ(HistoryTable[12][28], 4);
    EXPECT_EQ(HistoryTable[28][12], 0);
    EXPECT_EQ(HistoryTable[12][27], 0);
}

TEST_F(OrderingTest, HistoryCountSaturatesAtTheLargestValue) {
    constexpr std::int32_t Largest = 2147483647;
    struct Case {
        std::int32_t count;
        std::int32_t increment;
        std::int32_t after;
    };
    // Largest - 5 plus 10 would pass the maximum by 5, so it clamps to Largest; an increment of 0
    // at Largest leaves it there.
    const Case cases[] = {{Largest - 2, 1, Largest - 1}, {Largest - 1, 1, Largest}, {Largest, 1, Largest},
                          {Largest - 5, 10, Largest},    {Largest, 0, Largest},     {Largest - 3, 3, Largest}};
    for (const Case& c : cases) {
        HistoryTable[3][4] = c.count;
        // The depth 7 increment is what addHistory(3, 4, 7) adds, so each case sets it.
        historyIncrement[7] = c.increment;
        addHistory(3, 4, 7);
        EXPECT_EQ(HistoryTable[3][4], c.after) << c.count << " + " << c.increment;
    }
    EXPECT_EQ(HistoryTable[4][3], 0);
}

TEST_F(OrderingTest, ClearHistoryResetsEveryCounterAndIncrement) {
    for (auto& row : HistoryTable) {
        for (std::int32_t& count : row) count = 7;
    }
    historyIncrement[4] = 9;
    clearHistory();
    for (const auto& row : HistoryTable) {
        for (const std::int32_t count : row) ASSERT_EQ(count, 0);
    }
    for (const std::int32_t increment : historyIncrement) ASSERT_EQ(increment, 1);
    // One update after the clear adds exactly 1, so the restored increment is the one addHistory
    // uses.
    addHistory(0, 63, 4);
    EXPECT_EQ(HistoryTable[0][63], 1);
}

}  // namespace
}  // namespace osprey::testing
