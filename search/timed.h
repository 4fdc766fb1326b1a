// The protocols' search: iterative deepening from depth 2 under limits that
// a GUI sets (a depth, a time to aim at, a deadline, a node budget, or none
// until stopped), reporting each finished iteration. It plays from the book
// without pausing, and always leaves a legal move when the engine has one.
#pragma once

#include <cstdint>

#include "search/driver.h"

namespace osprey {

struct SearchRequest {
    int maxDepth;         // 2..MaxSearchDepth (less is taken as 2)
    int softMs;           // start no iteration that cannot end by then; 0 for no aim
    int hardMs;           // never think longer; 0 for no deadline
    std::uint64_t nodes;  // node budget; 0 for none
    bool useBook;
    bool deepen;          // false: one search of maxDepth, no shallower iterations
};

// Searches the Board's position for the engine (side 1), under the limits
// in searchLimits (its softMs is set from the request). Leaves the move in
// the Board's engine move (-1 when the engine has no legal move), the depth
// of the last finished iteration in rootDepth and its score in lastAlpha,
// and reports each finished iteration to the iteration hook. Returns true
// when the move came from the book.
bool searchWithLimits(const SearchRequest& request);

// The time a move may take under a GUI's clock: a share of the time left
// for the moves still to come (movesToGo 0: unknown), plus most of the
// increment, and never more than the time left less a reserve for the
// process's own delay, nor (but for the last move before the clock is
// filled again) more than half of that. softMs is the aim, hardMs the
// deadline (at least 1).
struct MoveBudget {
    int softMs;
    int hardMs;
};
MoveBudget budgetForClock(int timeLeftMs, int incrementMs, int movesToGo, int overheadMs);

// Sets the engine's move to its first legal move (-1 when there is none).
void chooseFirstLegalMove();

// Whether score announces a forced mate, and in how many moves (negative
// when the engine is mated), given the root depth it was found at.
bool isMateScore(int score);
int mateInMoves(int score, int depth);

}  // namespace osprey
