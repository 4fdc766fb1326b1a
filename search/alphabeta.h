// Negamax alpha-beta, fail-hard, over pseudo-legal moves: a table probe at
// every node, null-move pruning, history-ordered lists with the table's move
// first, and a clock check before each root move. There is no leaf
// evaluation: the last ply takes the incremental score of the move.
#pragma once

#include "board/types.h"

namespace osprey {

constexpr int KingCaptureScore = 3000;  // + 4 x depth; negated when mated
constexpr int StalemateScore = 2500;    // + 4 x depth; sign by who stands better
constexpr int DepthBonus = 4;
constexpr int WindowLimit = 10000;      // the full window is -10000 .. 10000

extern int rootDepth;
// 1 while the level clock may abandon the root between its moves (the
// search driver's iterative deepening sets it).
extern int rootLevelClock;
extern int inNullMove;
extern int searchAbandoned;

int alphaBeta(Side side, int depth, int alpha, int beta);
// Clears the frame and loads slot root with the Board's score, hash and en
// passant square.
void resetSearchFrame(int root);
int nullMoveAllowed(Side side);
int lowMaterial();

}  // namespace osprey
