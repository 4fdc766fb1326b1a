// History move ordering: counts of how often a from/to pair cut the search
// off or was a node's best move during the game, and the stable merge sort
// that orders a generated list by them (highest first, later index first
// among equals, the first move always in front).
#pragma once

#include "board/types.h"

namespace osprey {

constexpr int HistoryIncrementSlots = 100;

extern std::int32_t HistoryTable[SquareCount][SquareCount];
extern std::int32_t historyIncrement[HistoryIncrementSlots];

void clearHistory();
// Adds the increment of depth to the pair's count; a count saturates at
// INT32_MAX instead of overflowing.
void addHistory(Square from, Square to, int depth);

// Returns the order of the n moves as indices 0..n-1; the array stays valid
// until the next call. firstMoveGiven non-zero puts entry 0 in front.
const std::int32_t* orderMoves(const std::int32_t* fromSquares, const std::int32_t* toSquares,
                               int n, int firstMoveGiven);

}  // namespace osprey
