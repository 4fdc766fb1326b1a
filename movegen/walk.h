// The walk over the move tables that produces a side's pseudo-legal moves in
// generation order. The generator records what it visits; the search's last
// ply scores each move as it comes and may stop early. Both see the same
// moves in the same order because both take them from here.
#pragma once

#include <bit>
#include <cstdint>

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

// The pawn list unrolled: entries 0 and 1 are the captures (OffBoard where
// the board ends), then up to two advances and the end marker. A square equal
// to enPassant, whichever entry names it, is an en passant capture.
template <class Visit>
inline bool walkPawn(Square from, Side sideCode, Square enPassant, Visit& visit) {
    const std::int32_t* const list = &pawnMoves[sideCode][from][0];
    // An en passant capture takes the pawn beside the landing square, one
    // row back from the capturer's point of view.
    const int capturedPawnStep = sideCode == HumanSide ? RowStep : -RowStep;
    for (int i = 0; i < FirstPawnAdvanceEntry; ++i) {
        const Square to = list[i];
        if (to == OffBoard) continue;
        const Side occupant = sideAt(to);
        if (occupant == sideCode) continue;
        if (to == enPassant) {
            if (visit(from, to + capturedPawnStep, -to)) return true;
        } else if (occupant != NoSide) {
            if (visit(from, to, isLastRow(to) ? SpecialPromotion : SpecialNone)) return true;
        }
    }
    for (int i = FirstPawnAdvanceEntry; i < PawnEntries; ++i) {
        const Square to = list[i];
        if (to == ListEnd) return false;
        const Side occupant = sideAt(to);
        if (occupant == sideCode) return false;
        if (to == enPassant) {
            if (visit(from, to + capturedPawnStep, -to)) return true;
            continue;
        }
        if (occupant != NoSide) return false;
        int special = SpecialNone;
        if (isLastRow(to)) {
            special = SpecialPromotion;
        } else if (i == PawnDoubleStepEntry) {
            special = (from + to) / 2;
        }
        if (visit(from, to, special)) return true;
    }
    return false;
}

// Bit s set when square s holds a piece of side.
inline std::uint64_t sideSquares(Side side) {
    std::uint64_t squares = 0;
    for (Square s = 0; s < SquareCount; ++s) {
        if (sideAt(s) == side) squares |= std::uint64_t{1} << s;
    }
    return squares;
}

// Every pseudo-legal move of sideCode (0 or 1), a pawn landing on enPassant
// (any negative value: none) capturing en passant, square by square upward;
// own holds the squares of sideCode's pieces (sideSquares(sideCode)).
// Returns true when a visit stopped the walk.
template <class Visit>
inline bool walkMoves(Side sideCode, Square enPassant, std::uint64_t own, Visit&& visit) {
    assert(own == sideSquares(sideCode));
    for (; own != 0; own &= own - 1) {
        const Square from = std::countr_zero(own);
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
