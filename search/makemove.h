// Making and taking back the move at the cursor of the current depth's
// MoveList, with the child's score and hash written incrementally into slot
// currentDepth - 1. At the last ply (depth 1) only the score is computed.
#pragma once

#include "board/types.h"

namespace osprey {

// Every move made by makeMove and every null move; the bench's unit.
extern std::uint64_t nodeCount;
// Null moves alone, for the statistics of the pruning.
extern std::uint64_t nullMoveCount;

int currentFrom();
int currentTo();
int currentSpecial();

// 0 at the end of the list, else 1 after the move was made. The cursor stays.
int makeMove();
// Takes back the move at the cursor and advances the cursor.
void unmakeMove();
// Fills slot target with the position after a pass by the side to move.
void makeNullMove(int target);

}  // namespace osprey
