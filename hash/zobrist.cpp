#include "hash/zobrist.h"

#include <cstdlib>

#include "board/board.h"
#include "hash/timecontrol.h"

namespace osprey {

PositionHash pieceKeys[2][6][SquareCount];
PositionHash enPassantKeys[SquareCount];

namespace {

constexpr int KeyBits = 63;        // bit 63 of every key stays 0
constexpr int SeedModulus = 1001;  // the clock seeds one of 2001 sequences

void drawKeys() {
    // The drawing order fixes which key each seed gives: side, then kind,
    // then square, then the en passant keys.
    for (Side side = HumanSide; side <= EngineSide; ++side) {
        for (PieceKind kind = Pawn; kind <= King; ++kind) {
            for (Square s = 0; s < SquareCount; ++s) pieceKeys[side][kind - 1][s] = random63();
        }
    }
    for (Square s = 0; s < SquareCount; ++s) enPassantKeys[s] = random63();
}

}  // namespace

PositionHash random63() {
    PositionHash value = 0;
    for (int bit = 0; bit < KeyBits; ++bit) {
        value = (value << 1) + static_cast<PositionHash>(std::rand() % 2);
    }
    return value;
}

void initZobristWithSeed(int seed) {
    // A negative seed reaches srand as its unsigned counterpart.
    std::srand(static_cast<unsigned>(seed));
    drawKeys();
}

void initZobrist() {
    // The clock is a wrapped 32-bit count, so the remainder keeps its sign:
    // the seed is one of -1000 .. 1000.
    initZobristWithSeed(static_cast<int>(clockMs() % SeedModulus));
}

PositionHash boardHash() {
    PositionHash hash = 0;
    for (Square s = 0; s < SquareCount; ++s) {
        if (kindAt(s) != Empty) hash ^= pieceKey(sideAt(s), kindAt(s), s);
    }
    if (enPassantSquare() > NoSquare) hash ^= enPassantKey(enPassantSquare());
    return hash;
}

}  // namespace osprey
