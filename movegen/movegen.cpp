// Pseudo-legal move generation: a walk over the precomputed move tables into
// a generation buffer, then a copy into the MoveList of the current depth,
// in generation order below depth 2 and in history order from depth 2 up.
#include "movegen/movegen.h"

#include <cassert>

#include "board/board.h"
#include "movegen/ordering.h"
#include "movegen/tables.h"

namespace osprey {

std::int32_t listFrom[DepthSlots][MaxMoves];
std::int32_t listTo[DepthSlots][MaxMoves];
std::int32_t listSpecial[DepthSlots][MaxMoves];
std::int32_t kingCaptured = 0;

namespace {

// No piece produces more than 27 moves (a queen on a centre square), so
// every placement of pieces fits in this buffer, the first move included.
// A MoveList holds at most MaxMoves - 1 moves before its end marker; a
// generation that finds more (only in positions no game reaches) keeps the
// first MaxMoves - 1 in generation order. The buffer is large enough that
// recording a move never needs a capacity test; the one clamp per generation
// is all the guard costs.
constexpr int MostMovesOfOnePiece = 27;
constexpr int GenCapacity = SquareCount * MostMovesOfOnePiece + 1;
constexpr int MoveListMostMoves = MaxMoves - 1;

std::int32_t genFrom[GenCapacity];
std::int32_t genTo[GenCapacity];
std::int32_t genSpecial[GenCapacity];

// Pawn list entries 0 and 1 are captures, 2 and 3 advances; 3 is the double step.
constexpr int PawnDoubleStepEntry = 3;
constexpr int FirstPawnAdvanceEntry = 2;
// An en passant capture takes the pawn beside the landing square, one row
// back from the capturer's point of view.

constexpr int FirstDepthWithOrdering = 2;
constexpr int InCheckDepth = 1;

struct Generation {
    int n;
    Square firstFromSquare;
    Square firstToSquare;
};

inline void record(Generation& gen, Square from, Square to, int special) {
    assert(gen.n < GenCapacity);
    genFrom[gen.n] = from;
    genTo[gen.n] = to;
    genSpecial[gen.n] = special;
    if (kindAt(to) == King) kingCaptured = 1;
    if (from == gen.firstFromSquare && to == gen.firstToSquare) {
        // The first move found again: entry 0 takes its special value and
        // this slot is reused by the next move.
        genSpecial[0] = special;
    } else {
        ++gen.n;
    }
}

inline void generateStepper(Generation& gen, Square from, Side sideCode, int table) {
    for (int i = 0;; ++i) {
        const Square to = stepperTarget(table, from, i);
        if (to == ListEnd) return;
        if (sideAt(to) != sideCode) record(gen, from, to, SpecialNone);
    }
}

inline void generateSlider(Generation& gen, Square from, Side sideCode, int table) {
    for (int ray = 0; sliderTarget(table, from, ray, 0) != ListEnd; ++ray) {
        for (int i = 0;; ++i) {
            const Square to = sliderTarget(table, from, ray, i);
            if (to == ListEnd) break;
            const Side occupant = sideAt(to);
            if (occupant == sideCode) break;
            record(gen, from, to, SpecialNone);
            if (occupant != NoSide) break;
        }
    }
}

inline void generatePawn(Generation& gen, Square from, Side sideCode, Square enPassant) {
    for (int i = 0;; ++i) {
        const Square to = pawnTarget(sideCode, from, i);
        if (to == ListEnd) return;
        if (to == OffBoard) continue;
        const bool isAdvance = i >= FirstPawnAdvanceEntry;
        const Side occupant = sideAt(to);
        if (occupant == sideCode) {
            if (isAdvance) return;
            continue;
        }
        if (to == enPassant) {
            const Square capturedPawn = sideCode == HumanSide ? to + RowStep : to - RowStep;
            record(gen, from, capturedPawn, -to);
            continue;
        }
        if (occupant == NoSide) {
            if (!isAdvance) continue;
        } else if (isAdvance) {
            return;
        }
        int special = SpecialNone;
        if (isLastRow(to)) {
            special = SpecialPromotion;
        } else if (i == PawnDoubleStepEntry) {
            special = (from + to) / 2;
        }
        record(gen, from, to, special);
    }
}

}  // namespace

void generateMoveList(int depth, Side side, Square enPassant, Square firstFromSquare,
                      Square firstToSquare) {
    assert(depth >= 0 && depth < DepthSlots);
    assert(enPassant < SquareCount);
    assert(firstFromSquare == NoSquare || (isOnBoard(firstFromSquare) && isOnBoard(firstToSquare)));
    kingCaptured = 0;
    const Side sideCode = side != 0 ? EngineSide : HumanSide;
    Generation gen{0, firstFromSquare, firstToSquare};
    const bool firstMoveGiven = firstFromSquare != NoSquare;
    if (firstMoveGiven) {
        genFrom[0] = firstFromSquare;
        genTo[0] = firstToSquare;
        genSpecial[0] = SpecialNone;
        gen.n = 1;
    }

    for (Square from = 0; from < SquareCount; ++from) {
        if (sideAt(from) != sideCode) continue;
        switch (moveClassAt(from)) {
            case MoveClassStepper:
                generateStepper(gen, from, sideCode, moveTableIndexAt(from));
                break;
            case MoveClassSlider:
                generateSlider(gen, from, sideCode, moveTableIndexAt(from));
                break;
            default:
                generatePawn(gen, from, sideCode, enPassant);
                break;
        }
    }

    const int n = gen.n < MoveListMostMoves ? gen.n : MoveListMostMoves;
    assert(n < MaxMoves);
    std::int32_t* const outFrom = listFrom[depth];
    std::int32_t* const outTo = listTo[depth];
    if (depth < FirstDepthWithOrdering) {
        for (int k = 0; k < n; ++k) {
            outFrom[k] = genFrom[k];
            outTo[k] = genTo[k];
        }
    } else {
        std::int32_t* const outSpecial = listSpecial[depth];
        const std::int32_t* const order = orderMoves(genFrom, genTo, n, firstMoveGiven ? 1 : 0);
        for (int k = 0; k < n; ++k) {
            const std::int32_t i = order[k];
            outFrom[k] = genFrom[i];
            outTo[k] = genTo[i];
            outSpecial[k] = genSpecial[i];
        }
    }
    outFrom[n] = ListEnd;
}

int inCheck(Side side) {
    // No en passant capture can take a king.
    generateMoveList(InCheckDepth, otherSide(side != 0 ? EngineSide : HumanSide), NoSquare,
                     NoSquare, NoSquare);
    int attacked = 0;
    for (int k = 0; listFrom[InCheckDepth][k] != ListEnd; ++k) {
        if (kindAt(listTo[InCheckDepth][k]) == King) {
            attacked = 1;
            break;
        }
    }
    return attacked;
}

}  // namespace osprey
