// Making and taking back the move at the cursor of the current depth's
// MoveList, with the child's score and hash written incrementally into slot
// currentDepth - 1. At the last ply (depth 1) only the score is computed.
#pragma once

#include "board/board.h"
#include "eval/eval.h"

namespace osprey {

// Every move made by makeMove and every null move; the bench's unit.
extern std::uint64_t nodeCount;
// Null moves alone, for the statistics of the pruning.
extern std::uint64_t nullMoveCount;

// The score after the move from -> to, seen from the side that makes it, on
// the board before the move; parentScore is the position's score seen from
// the side that moved into it. A negative special marks an en passant
// capture (to is the captured pawn's square, -special the landing square).
inline int scoreAfterMove(int parentScore, Square from, Square to, int special) {
    const Side mover = sideAt(from) == EngineSide ? EngineSide : HumanSide;
    const PieceKind kind = kindAt(from);
    const int moveGain = squareValue(mover, kind, to) - squareValue(mover, kind, from);
    if (sideAt(to) == NoSide) return -parentScore + moveGain;
    int score = valueOfKind(kindAt(to)) - parentScore + squareValue(sideAt(to), kindAt(to), to) + moveGain;
    if (special < 0) score += squareValue(mover, Pawn, -special) - squareValue(mover, Pawn, to);
    return score;
}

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
