#include "search/alphabeta.h"

#include <cassert>

#include "board/board.h"
#include "search/options.h"
#include "eval/eval.h"
#include "hash/timecontrol.h"
#include "hash/zobrist.h"
#include "hash/table.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"
#include "search/frame.h"
#include "search/limits.h"
#include "search/makemove.h"

namespace osprey {

int rootDepth;
int rootLevelClock;
int inNullMove;
int searchAbandoned;

namespace {

constexpr int NullMoveMinDepth = 5;
constexpr int NullMoveReduction = 3;
constexpr int MinNonPawnPieces = 4;  // king included

int kingCaptureScore(int depth) { return KingCaptureScore + DepthBonus * depth; }
int stalemateScore(int depth) { return StalemateScore + DepthBonus * depth; }

int countNonPawnPieces(Side side) {
    int count = 0;
    for (Square s = 0; s < SquareCount; ++s)
        if (sideAt(s) == side && kindAt(s) != Pawn) ++count;
    return count;
}

int nullMoveAllowedAt(Side side, int depth) {
    if (inCheckWithSquares(side, nodeKings[depth], nodeSides[depth]) == 1) return 0;
    return countNonPawnPieces(side) >= MinNonPawnPieces ? 1 : 0;
}

// The move just taken back at depth: the cursor stands one past it.
void lastMoveAt(int depth, Square* from, Square* to) {
    --moveCursor[depth];
    *from = currentFrom();
    *to = currentTo();
    ++moveCursor[depth];
}

// True when a generation of sideCode's moves would list a move onto a king:
// one of the other side's kings is attacked, or an en passant capture would
// take a king standing where the captured pawn should be.
bool kingCapturable(Side sideCode, Square enPassant, int depth) {
    if (inCheckWithSquares(otherSide(sideCode), nodeKings[depth], nodeSides[depth]) == 1) return true;
    if (enPassant < 0 || enPassant >= SquareCount || sideAt(enPassant) == sideCode) return false;
    const Square capturedPawn = sideCode == HumanSide ? enPassant + RowStep : enPassant - RowStep;
    if (!isOnBoard(capturedPawn) || kindAt(capturedPawn) != King) return false;
    // The pawns that capture onto a square stand where a pawn of the other
    // side would capture from it.
    for (int i = 0; i < FirstPawnAdvanceEntry; ++i) {
        const Square s = pawnTarget(otherSide(sideCode), enPassant, i);
        if (s != OffBoard && sideAt(s) == sideCode && kindAt(s) == Pawn) return true;
    }
    return false;
}

// Steps 4 to 7 at depth 1 below the root. The moves come in generation order
// with the first move in front, as the MoveList would hold them (special
// values left out: the last ply's list carries none), and each is scored as
// it is found; the walk stops at the first cut-off, so the moves after it are
// never generated. The same moves are made (counted), the same entry stored
// and the same history credited as by the general loop.
__attribute__((flatten)) int searchLastPly(Side side, int alpha, int beta) {
    constexpr int depth = 1;
    constexpr int MoveListMostMoves = MaxMoves - 1;
    const Side sideCode = side != 0 ? EngineSide : HumanSide;
    if (kingCapturable(sideCode, nodeEnPassant[depth], depth)) {
        kingCaptured = 0;
        return kingCaptureScore(depth);
    }
    kingCaptured = 0;
    hasLegalMove[depth + 1] = 1;

    const int parentScore = nodeScore[depth];
    const Square firstFromSquare = firstFrom[depth];
    const Square firstToSquare = firstTo[depth];
    int made = 0;
    bool cutOff = false;
    bool stopped = false;
    Square bestFrom = NoSquare;
    Square bestTo = NoSquare;
    int bound = boundUpper;
    const auto tryMove = [&](Square from, Square to) __attribute__((always_inline)) {
        if (made == MoveListMostMoves) return true;  // the MoveList would end here
        ++made;
        ++nodeCount;
        if (stopRequested) {
            // A stop unwinds the search after the first move made, as in step 5.
            stopped = true;
            return true;
        }
        const int v = scoreAfterMove(parentScore, from, to, SpecialNone);
        if (v >= beta) {
            cutOff = true;
            bestFrom = from;
            bestTo = to;
            return true;
        }
        if (v > alpha) {
            alpha = v;
            bound = boundExact;
            bestFrom = from;
            bestTo = to;
        }
        return false;
    };
    if (firstFromSquare == NoSquare || !tryMove(firstFromSquare, firstToSquare)) {
        walkMoves(sideCode, nodeEnPassant[depth], nodeSides[depth][sideCode], [&](Square from, Square to, int) {
            if (from == firstFromSquare && to == firstToSquare) return false;
            return tryMove(from, to);
        });
    }
    if (made > 0) {
        hasLegalMove[depth - 1] = 0;
        hasLegalMove[depth] = 1;
    }

    if (stopped) return AbandonedScore;
    if (cutOff) {
        storeEntry(side, nodeHash[depth], depth, beta, boundLower, bestFrom, bestTo);
        addHistory(bestFrom, bestTo, depth);
        return beta;
    }
    if (made > 0) {
        storeEntry(side, nodeHash[depth], depth, alpha, bound, bestFrom, bestTo);
        if (bound == boundExact) addHistory(bestFrom, bestTo, depth);
        return alpha;
    }

    // No move at all: mate or stalemate, as in step 7.
    generateNodeMoves(otherSide(side), NoSquare, NoSquare);
    if (kingCaptured == 1) {
        kingCaptured = 0;
        return -kingCaptureScore(depth);
    }
    return nodeScore[depth] > 0 ? stalemateScore(depth) : -stalemateScore(depth);
}

}  // namespace

int alphaBeta(Side side, int depth, int alpha, int beta) {
    const Side other = otherSide(side);
    Square bestFrom = NoSquare;
    Square bestTo = NoSquare;
    int bound = boundUpper;

    // Step 1. Enter the node. The node writes slot depth + 1 below, so the
    // deepest node has a slot above it.
    assert(depth >= 1 && depth + 1 < DepthSlots);
    currentDepth = depth;
    hasLegalMove[depth] = 0;
    setFirstMove(NoSquare, NoSquare);
    checkSearchLimits();

    // Step 2. Table probe; its answer is never taken at the root.
    const ProbeResult probed = probeEntry(side, nodeHash[depth], depth, alpha, beta, rootDepth);
    if (probed.score != AbandonedScore && depth < rootDepth) {
        hasLegalMove[depth + 1] = 1;
        return probed.score;
    }
    setFirstMove(probed.moveFrom, probed.moveTo);

    // Step 3. Null move: if even a pass keeps us at beta, prune.
    if (nullMoveEnabled == 1 && depth >= NullMoveMinDepth && depth < rootDepth && inNullMove == 0 &&
        nullMoveAllowedAt(side, depth)) {
        makeNullMove(depth - NullMoveReduction);
        inNullMove = 1;
        const int v = -alphaBeta(other, depth - NullMoveReduction, -beta, -beta + 1);
        currentDepth = depth;
        inNullMove = 0;
        if (stopRequested) return AbandonedScore;
        if (v >= beta) return beta;
    }

    if (depth == 1 && depth < rootDepth) return searchLastPly(side, alpha, beta);

    // Step 4. Generate; a move onto the enemy king means the last move was illegal.
    generateNodeMoves(side, firstFrom[depth], firstTo[depth]);
    if (kingCaptured == 1) {
        kingCaptured = 0;
        return kingCaptureScore(depth);
    }
    hasLegalMove[depth + 1] = 1;
    if (depth == rootDepth && searchLimits.rootMoveCount > 0) restrictRootMoves(depth);

    // Step 5. Move loop. A stop unwinds the whole search at once: no score
    // from a stopped child is used or stored.
    for (;;) {
        if (rootLevelClock == 1 && currentDepth == rootDepth && timeIsUp(searchDepth, rootDepth)) {
            searchAbandoned = 1;
            return AbandonedScore;
        }
        if (makeMove() == 0) break;
        int v;
        if (depth == 1) {
            hasLegalMove[0] = 0;
            hasLegalMove[1] = 1;
            v = nodeScore[0];
        } else {
            v = -alphaBeta(other, depth - 1, -beta, -alpha);
        }
        currentDepth = depth;
        unmakeMove();
        if (stopRequested) {
            if (depth == rootDepth) searchAbandoned = 1;
            return AbandonedScore;
        }

        if (v >= beta) {
            Square from, to;
            lastMoveAt(depth, &from, &to);
            storeEntry(side, nodeHash[depth], depth, beta, boundLower, from, to);
            addHistory(from, to, depth);
            return beta;
        }
        if (v > alpha) {
            alpha = v;
            bound = boundExact;
            lastMoveAt(depth, &bestFrom, &bestTo);
        }
    }

    // Step 6. The loop ran to its end.
    if (hasLegalMove[depth] == 1) {
        storeEntry(side, nodeHash[depth], depth, alpha, bound, bestFrom, bestTo);
        if (bound == boundExact) addHistory(bestFrom, bestTo, depth);
        if (currentDepth == rootDepth && bestFrom != NoSquare) setEngineMove(bestFrom, bestTo);
        return alpha;
    }

    // Step 7. No move led to a legal position: mate or stalemate.
    generateNodeMoves(other, NoSquare, NoSquare);
    if (kingCaptured == 1) {
        kingCaptured = 0;
        return -kingCaptureScore(depth);
    }
    return nodeScore[depth] > 0 ? stalemateScore(depth) : -stalemateScore(depth);
}

void resetSearchFrame(int root) {
    assert(root >= 0 && root < DepthSlots);
    for (int d = 0; d < DepthSlots; ++d) {
        nodeScore[d] = 0;
        firstFrom[d] = NoSquare;
        firstTo[d] = NoSquare;
        nodeHash[d] = 0;
        nodeEnPassant[d] = NoSquare;
        nodeKings[d] = 0;
        nodeSides[d][HumanSide] = 0;
        nodeSides[d][EngineSide] = 0;
    }
    nodeEnPassant[root] = enPassantSquare();
    nodeKings[root] = kingSquares();
    nodeSides[root][HumanSide] = sideSquares(HumanSide);
    nodeSides[root][EngineSide] = sideSquares(EngineSide);
    if (enPassantSquare() > NoSquare) nodeHash[root] ^= enPassantKey(enPassantSquare());
    for (Square s = 0; s < SquareCount; ++s) {
        const Side side = sideAt(s);
        if (side == NoSide) continue;
        const PieceKind kind = kindAt(s);
        const int value = pieceValueAt(s) + squareValue(side, kind, s);
        nodeScore[root] += side == HumanSide ? value : -value;
        nodeHash[root] ^= pieceKey(side, kind, s);
    }
    inNullMove = 0;
}

int nullMoveAllowed(Side side) {
    if (inCheck(side) == 1) return 0;
    return countNonPawnPieces(side) >= MinNonPawnPieces ? 1 : 0;
}

int lowMaterial() {
    return countNonPawnPieces(EngineSide) < MinNonPawnPieces ||
                   countNonPawnPieces(HumanSide) < MinNonPawnPieces
               ? 1
               : 0;
}

}  // namespace osprey
