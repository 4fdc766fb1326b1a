// History ordering: a bottom-up merge sort of move indices by their history
// counts. Ties go to the later run, which always holds the higher indices, so
// among equal counts the move generated later comes first.
#include "movegen/ordering.h"

#include <cassert>
#include <limits>

namespace osprey {

std::int32_t HistoryTable[SquareCount][SquareCount];
std::int32_t historyIncrement[HistoryIncrementSlots];

namespace {

constexpr std::int32_t FirstMoveKey = std::numeric_limits<std::int32_t>::max();
constexpr int HistoryIncrementValue = 1;
constexpr std::int32_t HistoryCountMax = std::numeric_limits<std::int32_t>::max();

std::int32_t sortKey[MaxMoves];
std::int32_t orderBuffer[2][MaxMoves];

// Merges the sorted runs [a, aEnd) and [aEnd, bEnd) of source into dest at
// the same positions, taking B's element on equal keys.
void mergeRuns(const std::int32_t* source, std::int32_t* dest, int a, int aEnd, int bEnd) {
    int out = a;
    int b = aEnd;
    while (a < aEnd && b < bEnd) {
        if (sortKey[source[a]] > sortKey[source[b]]) {
            dest[out++] = source[a++];
        } else {
            dest[out++] = source[b++];
        }
    }
    while (a < aEnd) dest[out++] = source[a++];
    while (b < bEnd) dest[out++] = source[b++];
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
    for (int i = 0; i < n; ++i) sortKey[i] = HistoryTable[fromSquares[i]][toSquares[i]];
    if (firstMoveGiven != 0 && n > 0) sortKey[0] = FirstMoveKey;

    // Pair pass into buffer 0; an odd last index stands alone.
    std::int32_t* source = orderBuffer[0];
    for (int i = 0; i < n - 1; i += 2) {
        const bool keepOrder = sortKey[i] > sortKey[i + 1];
        source[i] = keepOrder ? i : i + 1;
        source[i + 1] = keepOrder ? i + 1 : i;
    }
    if (n % 2 != 0) source[n - 1] = n - 1;

    int runs = n / 2;
    int width = 2;
    for (;;) {
        std::int32_t* dest = source == orderBuffer[0] ? orderBuffer[1] : orderBuffer[0];
        for (int r = 0; r < runs; r += 2) {
            const int a = r * width;
            const int aEnd = a + width;
            const int bEnd = r >= runs - 1 ? n : aEnd + width;
            mergeRuns(source, dest, a, aEnd, bEnd);
        }
        // With an even number of runs the tail past the last pair is untouched.
        if (runs % 2 == 0) {
            for (int i = runs * width; i < n; ++i) dest[i] = source[i];
        }
        source = dest;
        if (runs <= 1) return source;
        runs /= 2;
        width *= 2;
    }
}

}  // namespace osprey
