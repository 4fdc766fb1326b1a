#include "game/outcome.h"

#include "board/board.h"

namespace osprey {

Outcome outcome;

namespace {

// Only real squares are mirrored; markers for "no move" pass unchanged.
int shownSquare(int square, int flipped) {
    if (!flipped || !isOnBoard(square)) return square;
    return mirrorFile(square);
}

// The shown colour: with the human on black, side 0 (the human) is black.
std::int32_t shownSide(Side side, int flipped) {
    if (!flipped || side == NoSide) return side;
    return otherSide(side);
}

}  // namespace

const Outcome& makeOutcome(OutcomeStatus status, int from, int to) {
    const int flipped = humanIsBlack();
    for (int cell = 0; cell < SquareCount; ++cell) {
        const Square square = flipped ? mirrorFile(cell) : cell;
        outcome.boardKind[cell] = kindAt(square);
        outcome.boardSide[cell] = shownSide(sideAt(square), flipped);
    }
    outcome.status = status;
    outcome.humanIsBlack = flipped;
    outcome.outcomeFrom = shownSquare(from, flipped);
    outcome.outcomeTo = shownSquare(to, flipped);
    if (from == NoSquare) {
        outcome.outcomeFrom = NoSquare;
        outcome.outcomeTo = NoSquare;
    }
    if (from == ResetRequestSquare && to == ResetRequestSquare) {
        outcome.outcomeFrom = ResetOutcomeSquare;
        outcome.outcomeTo = ResetOutcomeSquare;
    }
    return outcome;
}

}  // namespace osprey
