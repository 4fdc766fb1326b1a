// Zobrist keys: one 63-bit key per side, kind and square and one per en
// passant square, drawn from the C library's generator after a seed; the
// Board's hash is the exclusive or of the keys of what stands on it. There
// is no side-to-move key: the table keeps the sides apart.
#pragma once

#include <cassert>

#include "board/types.h"

namespace osprey {

extern PositionHash pieceKeys[2][6][SquareCount];
extern PositionHash enPassantKeys[SquareCount];

// Seeds the generator from the clock, then draws every key.
void initZobrist();
// Seeds the generator with seed, then draws every key (tools and tests).
void initZobristWithSeed(int seed);
PositionHash random63();

inline PositionHash pieceKey(Side side, PieceKind kind, Square square) {
    assert(kind >= Pawn && kind <= King && square >= 0 && square < SquareCount);
    return pieceKeys[side != 0 ? 1 : 0][kind - 1][square];
}
inline PositionHash enPassantKey(Square square) {
    assert(square >= 0 && square < SquareCount);
    return enPassantKeys[square];
}

// The hash of the Board computed from scratch, with its en passant square.
PositionHash boardHash();

}  // namespace osprey
