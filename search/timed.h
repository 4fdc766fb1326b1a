// The protocols' search: iterative deepening from depth 1 under limits that
// a GUI sets (a depth, a time to aim at, a deadline, a node budget, or none
// until stopped), reporting each finished iteration. It plays from the book
// without pausing, and always leaves a legal move when the engine has one.
#pragma once

#include <cstdint>

namespace osprey {

struct SearchRequest {
    int maxDepth;         // 1..MaxSearchDepth
    int softMs;           // start no iteration that cannot end by then; 0 for no aim
    int hardMs;           // never think longer; 0 for no deadline
    std::uint64_t nodes;  // node budget; 0 for none
    bool useBook;
};

// What one finished iteration found.
struct IterationReport {
    int depth;
    int score;            // from the engine's side, in tenths of a pawn
    std::uint64_t nodes;  // since the search began
    int ms;               // since the search began
};

// Searches the Board's position for the engine (side 1). Leaves the move in
// the Board's engine move (-1 when the engine has no legal move), the depth
// of the last finished iteration in rootDepth and its score in lastAlpha.
// report, when given, is called after each finished iteration. Returns true
// when the move came from the book.
bool searchWithLimits(const SearchRequest& request, void (*report)(const IterationReport&));

// Sets the engine's move to its first legal move (-1 when there is none).
void chooseFirstLegalMove();

// Whether score announces a forced mate, and in how many moves (negative
// when the engine is mated), given the root depth it was found at.
bool isMateScore(int score);
int mateInMoves(int score, int depth);

}  // namespace osprey
