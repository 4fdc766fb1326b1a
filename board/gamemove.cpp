#include "board/gamemove.h"

#include <cassert>

#include "board/board.h"

namespace osprey {

namespace {

constexpr int DoubleStep = 2 * RowStep;

}  // namespace

void applyGameMove(Square from, Square to) {
    assert(isOnBoard(from) && isOnBoard(to) && kindAt(from) != Empty);
    const bool pawn = kindAt(from) == Pawn;
    const bool capture = sideAt(to) != NoSide;
    if (pawn && isLastRow(to)) setKindAt(from, Queen);

    if (pawn && (from - to == DoubleStep || to - from == DoubleStep)) {
        setEnPassantSquare((from + to) / 2);
    } else {
        clearEnPassantSquare();
    }

    // A pawn's diagonal step onto an empty square takes the pawn beside it.
    if (pawn && sideAt(to) == NoSide && (to - from) % RowStep != 0) {
        clearSquare(sideAt(from) == HumanSide ? to + RowStep : to - RowStep);
    }

    putPiece(to, sideAt(from), kindAt(from));
    clearSquare(from);

    if (from == HumanKingStart || from == QueenSideRookFrom) setCastleQueenSideRight(0);
    if (from == HumanKingStart || from == KingSideRookFrom) setCastleKingSideRight(0);
    // A rook taken in its corner takes the right with it, so that castling can
    // never bring back a captured rook.
    if (capture && to == QueenSideRookFrom) setCastleQueenSideRight(0);
    if (capture && to == KingSideRookFrom) setCastleKingSideRight(0);
    assert(boardIsConsistent());
}

namespace {

// From the landing square to the captured pawn: one row back toward the
// mover's side (the engine's pawns move toward higher squares).
int rowBackOf(Square from) { return sideAt(from) == EngineSide ? -RowStep : RowStep; }

}  // namespace

bool isSidewaysPawnStep(Square from, Square to) { return kindAt(from) == Pawn && rowOf(from) == rowOf(to); }

Square landingSquareOf(Square from, Square to) {
    return isSidewaysPawnStep(from, to) ? to - rowBackOf(from) : to;
}

Square searchTargetOf(Square from, Square to) {
    if (kindAt(from) == Pawn && fileOf(from) != fileOf(to) && sideAt(to) == NoSide) return to + rowBackOf(from);
    return to;
}

}  // namespace osprey
