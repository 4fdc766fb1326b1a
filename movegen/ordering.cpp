// History ordering. Each move gets one 64-bit key, its history count above
// its index: the keys are all different, and sorting them from the highest
// down gives exactly the stable order by count (the later index first among
// equal counts). An insertion sort does it; it takes the moves from the last
// one back, so moves of equal count arrive already in order and never move;
// moves of count 0, the most common, bypass the sort.
#include "movegen/ordering.h"

#include <cassert>
#include <limits>

namespace osprey {

std::int32_t HistoryTable[SquareCount][SquareCount];
std::int32_t historyIncrement[HistoryIncrementSlots];

namespace {

constexpr std::int32_t FirstMoveKey = std::numeric_limits<std::int32_t>::max();
constexpr int HistoryIncrementValue = 1;
constexpr int IndexBits = 32;
constexpr std::uint64_t IndexMask = 0xffffffffULL;
constexpr std::int64_t LargestZeroCountKey = static_cast<std::int64_t>(IndexMask);  // count 0, any index
constexpr std::int32_t HistoryCountMax = std::numeric_limits<std::int32_t>::max();

std::int64_t sortKey[MaxMoves + 1];  // a sentinel, then the keys
std::int32_t order[MaxMoves];
std::int32_t zeroCountIndex[MaxMoves];

std::int64_t keyOf(std::int32_t count, int index) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(count)) << IndexBits |
                                     static_cast<std::uint32_t>(index));
}

std::int32_t indexOf(std::int64_t key) {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(key) & IndexMask);
}

}  // namespace

void clearHistory() {
    for (std::int32_t& increment : historyIncrement) increment = HistoryIncrementValue;
    for (auto& row : HistoryTable) {
        for (std::int32_t& count : row) count = 0;
    }
}

void addHistory(Square from, Square to, int depth) {
    assert(from >= 0 && from < SquareCount && to >= 0 && to < SquareCount);
    assert(depth >= 0 && depth < HistoryIncrementSlots);
    const std::int32_t increment = historyIncrement[depth];
    assert(increment >= 0);
    // A count that has reached the largest value stays there.
    std::int32_t& count = HistoryTable[from][to];
    count = count > HistoryCountMax - increment ? HistoryCountMax : count + increment;
}

const std::int32_t* orderMoves(const std::int32_t* fromSquares, const std::int32_t* toSquares,
                               int n, int firstMoveGiven) {
    assert(n >= 0 && n <= MaxMoves);
    // keys[0] is a sentinel above every key, so the search for a slot needs
    // no bound test. A given first move has the highest key but one: it goes
    // in front without being sorted in (only a move of count FirstMoveKey and
    // a later index would stand before it, as its key says). Most moves have
    // a count of 0: their keys lie between those of the positive and the
    // negative counts, and taken from the last index back they are already in
    // order, so they skip the sort and are put in between at the end.
    std::int64_t* const keys = sortKey + 1;
    sortKey[0] = std::numeric_limits<std::int64_t>::max();
    const int firstSorted = firstMoveGiven != 0 && n > 0 ? 1 : 0;
    int sorted = 0;
    int zeros = 0;
    for (int index = n - 1; index >= firstSorted; --index) {
        const std::int32_t count = HistoryTable[fromSquares[index]][toSquares[index]];
        if (count == 0) {
            zeroCountIndex[zeros++] = index;
            continue;
        }
        const std::int64_t key = keyOf(count, index);
        int slot = sorted++;
        while (keys[slot - 1] < key) {
            keys[slot] = keys[slot - 1];
            --slot;
        }
        keys[slot] = key;
    }
    std::int32_t* out = order;
    int k = 0;
    if (firstSorted != 0) {
        // Only keys above the first move's stand before it.
        const std::int64_t firstKey = keyOf(FirstMoveKey, 0);
        while (k < sorted && keys[k] > firstKey) *out++ = indexOf(keys[k++]);
        *out++ = 0;
    }
    while (k < sorted && keys[k] > LargestZeroCountKey) *out++ = indexOf(keys[k++]);
    for (int z = 0; z < zeros; ++z) *out++ = zeroCountIndex[z];
    while (k < sorted) *out++ = indexOf(keys[k++]);
    return order;
}

}  // namespace osprey
