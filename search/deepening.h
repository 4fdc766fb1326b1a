// Iterative deepening: the one loop of every search that deepens, under a
// time policy of one of two forms.
//  - The level clock, the search driver's: from depth 3 up, the level's
//    budget checked between root moves, and a next iteration only when the
//    growth of the last ones predicts that it ends within the budget.
//  - A GUI's budget: from depth 2 (a search of depth 1 scores the moves alone
//    and cannot see a king left en prise) up to a maximum depth, a next
//    iteration only while less than half of searchLimits.softMs has passed
//    since searchLimits.start; the deadline, node budget and input in
//    searchLimits stop it.
// Each finished iteration goes to the iteration hook.
#pragma once

#include <cstdint>

namespace osprey {

enum class TimeForm { LevelClock, Budget };

struct TimePolicy {
    TimeForm form;
    int firstDepth;
    int maxDepth;               // the level clock stops at MaxSearchDepth itself
    std::int64_t start;         // the clock reading the reports count from (a budget)
    std::uint64_t startNodes;   // nodeCount when the search began
};

constexpr int LevelClockFirstDepth = 3;
constexpr int BudgetFirstDepth = 2;

// Searches the Board's position for the engine from policy.firstDepth on.
// The level clock leaves the depth it stopped at in rootDepth (one less
// when the iteration at it was stopped before its score), a budget the depth
// of its last finished iteration; lastAlpha holds the last score.
void deepen(const TimePolicy& policy);

// One search of rootDepth from the Board's position: a full-window search,
// or with MTD(f) on the MTD(f) probes and then a search in the window just
// around their score, widened while it chooses no move. stoppedEarly when
// the search (or the probes) stopped before a score; score AbandonedScore
// when the search after the probes was stopped.
struct Iteration {
    int score;
    bool stoppedEarly;
};
Iteration searchIteration();

}  // namespace osprey
