// Attack sets of every piece from every square. Sliding pieces use magic
// bitboards whose multipliers are stored in chess/magics.h (written by
// tools/magics); init() builds the tables from them the first time it is
// called (a position's set-up calls it, so a program that never sets up a
// position, such as the console, never builds them) and costs nothing after.
#pragma once

#include "chess/types.h"

namespace chess {

void init();

// A bishop's or rook's attacks along its rays up to the first occupied
// square, without the tables: for building them (after init()).
Bitboard slidingAttacks(PieceType t, Square s, Bitboard occupied);
// The squares whose occupancy decides those attacks: the lines without the
// board's edges (a piece on the edge blocks nothing further).
Bitboard slidingMask(PieceType t, Square s);

struct Magic {
    Bitboard mask;
    Bitboard magic;
    Bitboard* attacks;
    int shift;
    unsigned index(Bitboard occupied) const { return unsigned(((occupied & mask) * magic) >> shift); }
};

extern Magic RookMagics[64];
extern Magic BishopMagics[64];
extern Bitboard PawnAttacks[2][64];
extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
// Squares strictly between two squares on a line (empty otherwise), plus the
// second square itself: a check by a slider is blocked or captured there.
extern Bitboard BetweenBB[64][64];
// The whole line through two squares (empty if they share none).
extern Bitboard LineBB[64][64];

inline Bitboard rookAttacks(Square s, Bitboard occupied) { return RookMagics[s].attacks[RookMagics[s].index(occupied)]; }
inline Bitboard bishopAttacks(Square s, Bitboard occupied) {
    return BishopMagics[s].attacks[BishopMagics[s].index(occupied)];
}
inline Bitboard queenAttacks(Square s, Bitboard occupied) { return rookAttacks(s, occupied) | bishopAttacks(s, occupied); }

inline Bitboard attacksOf(PieceType t, Square s, Bitboard occupied) {
    switch (t) {
        case Knight: return KnightAttacks[s];
        case Bishop: return bishopAttacks(s, occupied);
        case Rook: return rookAttacks(s, occupied);
        case Queen: return queenAttacks(s, occupied);
        case King: return KingAttacks[s];
        default: return 0;
    }
}

template <Color C>
constexpr Bitboard pawnPush(Bitboard b) {
    return C == White ? b << 8 : b >> 8;
}
template <Color C>
constexpr Bitboard pawnAttackSet(Bitboard pawns) {
    constexpr Bitboard NotA = ~FileA, NotH = ~(FileA << 7);
    return C == White ? ((pawns & NotA) << 7) | ((pawns & NotH) << 9) : ((pawns & NotA) >> 9) | ((pawns & NotH) >> 7);
}

}  // namespace chess
