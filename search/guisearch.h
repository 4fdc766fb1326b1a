// The GUIs' search: iterative deepening under a GUI's budget (see
// search/deepening.h), from the book without pausing, and always leaving a
// legal move when the engine has one.
#pragma once

#include "search/driver.h"

namespace osprey {

struct SearchRequest {
    int maxDepth;  // 2..MaxSearchDepth (less is taken as 2)
    int softMs;    // start no iteration that cannot end by then; 0 for no aim
    bool useBook;
    bool deepen;   // false: one search of maxDepth, no shallower iterations
};

// Searches the Board's position for the engine (side 1) under the limits
// in searchLimits (its softMs is set from the request). Leaves the move in
// the Board's engine move (-1 when the engine has no legal move), the depth
// of the last finished iteration in rootDepth and its score in lastAlpha,
// and reports each finished iteration to the iteration hook. Returns true
// when the move came from the book.
bool searchForGui(const SearchRequest& request);

// Sets the engine's move to its first legal move (-1 when there is none).
void chooseFirstLegalMove();

// Whether score announces a forced mate, and in how many moves (negative
// when the engine is mated), given the root depth it was found at.
bool isMateScore(int score);
int mateInMoves(int score, int depth);

}  // namespace osprey
