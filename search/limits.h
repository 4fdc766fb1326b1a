// What may end a search besides its depth: a stop asked for by input read
// while the engine thinks, a hard deadline on the clock and a node budget.
// The search polls them every PollInterval nodes it enters; the console's
// searches run with none of them active.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace osprey {

constexpr int PollInterval = 1024;
constexpr int MaxRootMoves = MaxMoves;

struct SearchLimits {
    int active;                // 0: nothing is polled (the console's searches)
    std::int64_t start;        // clock reading when the search began
    int hardMs;                // never think past start + hardMs; 0 for no deadline
    // Start no iteration that cannot end by start + softMs; 0 for no aim.
    // A search sets it from its request; the input hook may move start,
    // softMs and hardMs while the search runs (a ponder search that turns
    // into a timed one).
    int softMs;
    std::uint64_t nodeBudget;  // stop once nodeCount has grown by this much; 0 for none
    std::uint64_t startNodes;
    // Called at each poll; returns true when input asks the search to stop.
    bool (*readInput)();
    // A root restricted to these moves (from, to as the generator names
    // them); rootMoveCount 0 searches every move.
    int rootMoveCount;
    Square rootFrom[MaxRootMoves];
    Square rootTo[MaxRootMoves];
};

extern SearchLimits searchLimits;
extern int pollCountdown;  // node entries until the next poll
// Set once a limit or the input has ended the search; the search unwinds at
// once and the root answers AbandonedScore.
extern int stopRequested;


// Clears every limit (the console's state).
void clearSearchLimits();
// Checks the limits every PollInterval calls; sets stopRequested.
void pollSearchLimits();
// Keeps only the allowed root moves in the MoveList of depth.
void restrictRootMoves(int depth);

inline void checkSearchLimits() {
    if (searchLimits.active != 0 && --pollCountdown <= 0) pollSearchLimits();
}

}  // namespace osprey
