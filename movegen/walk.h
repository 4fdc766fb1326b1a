// The walk over the move tables that produces a side's pseudo-legal moves in
// generation order. The generator records what it visits; the search's last
// ply scores each move as it comes and may stop early. Both see the same
// moves in the same order because both take them from here.
#pragma once

#include "board/board.h"
#include "movegen/tables.h"

namespace osprey {

// Special values of a move: 0 plain, 1 promotion (always to a queen), above 1
// the square passed over by a double step, negative minus the landing square
// of an en passant capture (whose to-square is then the captured pawn's).
constexpr int SpecialNone = 0;
constexpr int SpecialPromotion = 1;

// Pawn list entries 0 and 1 are captures, 2 and 3 advances; 3 is the double step.
constexpr int PawnDoubleStepEntry = 3;
constexpr int FirstPawnAdvanceEntry = 2;

// Each walker calls visit(from, to, special) for its moves and returns true
// as soon as a visit does (the walk stops there).
template <class Visit>
inline bool walkStepper(Square from, Side sideCode, int table, Visit& visit) {
    for (int i = 0;; ++i) {
        const Square to = stepperTarget(table, from, i);
        if (to == ListEnd) return false;
        if (sideAt(to) != sideCode && visit(from, to, SpecialNone)) return true;
    }
}

template <class Visit>
inline bool walkSlider(Square from, Side sideCode, int table, Visit& visit) {
    for (int ray = 0; sliderTarget(table, from, ray, 0) != ListEnd; ++ray) {
        for (int i = 0;; ++i) {
            const Square to = sliderTarget(table, from, ray, i);
            if (to == ListEnd) break;
            const Side occupant = sideAt(to);
            if (occupant == sideCode) break;
            if (visit(from, to, SpecialNone)) return true;
            if (occupant != NoSide) break;
        }
    }
    return false;
}

template <class Visit>
inline bool walkPawn(Square from, Side sideCode, Square enPassant, Visit& visit) {
    for (int i = 0;; ++i) {
        const Square to = pawnTarget(sideCode, from, i);
        if (to == ListEnd) return false;
        if (to == OffBoard) continue;
        const bool isAdvance = i >= FirstPawnAdvanceEntry;
        const Side occupant = sideAt(to);
        if (occupant == sideCode) {
            if (isAdvance) return false;
            continue;
        }
        if (to == enPassant) {
            // An en passant capture takes the pawn beside the landing square,
            // one row back from the capturer's point of view.
            const Square capturedPawn = sideCode == HumanSide ? to + RowStep : to - RowStep;
            if (visit(from, capturedPawn, -to)) return true;
            continue;
        }
        if (occupant == NoSide) {
            if (!isAdvance) continue;
        } else if (isAdvance) {
            return false;
        }
        int special = SpecialNone;
        if (isLastRow(to)) {
            special = SpecialPromotion;
        } else if (i == PawnDoubleStepEntry) {
            special = (from + to) / 2;
        }
        if (visit(from, to, special)) return true;
    }
}

// Every pseudo-legal move of sideCode (0 or 1), a pawn landing on enPassant
// (any negative value: none) capturing en passant, square by square upward.
// Returns true when a visit stopped the walk.
template <class Visit>
inline bool walkMoves(Side sideCode, Square enPassant, Visit&& visit) {
    for (Square from = 0; from < SquareCount; ++from) {
        if (sideAt(from) != sideCode) continue;
        bool stopped;
        switch (moveClassAt(from)) {
            case MoveClassStepper:
                stopped = walkStepper(from, sideCode, moveTableIndexAt(from), visit);
                break;
            case MoveClassSlider:
                stopped = walkSlider(from, sideCode, moveTableIndexAt(from), visit);
                break;
            default:
                stopped = walkPawn(from, sideCode, enPassant, visit);
                break;
        }
        if (stopped) return true;
    }
    return false;
}

}  // namespace osprey
