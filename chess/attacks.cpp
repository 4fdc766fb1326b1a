/*
 * Builds, once per process, the tables declared in chess/attacks.h: step tables for knights, kings
 * and pawns, ray tables for the two sliders, magic lookup tables filled by a slow ray walk, and
 * the between and line tables read back through those lookups. build() depends on its order:
 * slidingAttacks reads the rays, so rays come before magics, and attacksOf reads the magic tables,
 * so magics come before the lines. init() wraps build() in std::call_once, so callers racing on
 * the first call still build only once.
 */
#include "chess/attacks.h"

#include <cstddef>
#include <mutex>

#include "chess/magics.h"

namespace chess {

Magic RookMagics[64];
Magic BishopMagics[64];
Bitboard PawnAttacks[2][64];
Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard BetweenBB[64][64];
Bitboard LineBB[64][64];

namespace {

// Shared storage for every square's attack sets: buildMagics hands each square the next 2^(mask
// bits) slots, so each array must hold the sum of those blocks over all 64 squares.
Bitboard rookTable[0x19000];
Bitboard bishopTable[0x1480];

// Four directions for each slider, the first two running up the board
// (towards higher squares), the last two down.
constexpr int RookDirections[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
constexpr int BishopDirections[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// The squares from each square to the board's edge, by slider and direction.
Bitboard RookRays[4][64];
Bitboard BishopRays[4][64];

bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Steps from the square one direction at a time until leaving the board, leaving out the square
// itself; rook direction {0, 1} from a1 gives a2 through a8.
void buildRays(const int (&directions)[4][2], Bitboard (&rays)[4][64]) {
    for (int d = 0; d < 4; ++d) {
        for (Square s = 0; s < 64; ++s) {
            rays[d][s] = 0;
            for (int f = fileOf(s) + directions[d][0], r = rankOf(s) + directions[d][1]; onBoard(f, r);
                 f += directions[d][0], r += directions[d][1])
                rays[d][s] |= bit(makeSquare(f, r));
        }
    }
}

// Along each ray up to and including the first occupied square: the ray less
// the same ray from that square on.
Bitboard slide(const Bitboard (&rays)[4][64], Square s, Bitboard occupied) {
    Bitboard result = 0;
    for (int d = 0; d < 4; ++d) {
        const Bitboard blockers = rays[d][s] & occupied;
        // On an upward ray the nearest blocker is the lowest set bit, on a downward one the
        // highest. XOR with the ray starting at that blocker removes the squares beyond it but
        // keeps the blocker: rook on a1 with a piece on a4 gives a2..a8 ^ a5..a8 = a2, a3, a4.
        result |= blockers ? rays[d][s] ^ rays[d][d < 2 ? lsb(blockers) : msb(blockers)] : rays[d][s];
    }
    return result;
}

// Adds each offset whose target stays on the board, so edge squares get fewer targets; a knight on
// a1 gets only b3 and c2.
Bitboard stepAttacks(Square s, const int (*steps)[2], int count) {
    Bitboard result = 0;
    for (int i = 0; i < count; ++i) {
        const int f = fileOf(s) + steps[i][0], r = rankOf(s) + steps[i][1];
        if (onBoard(f, r)) result |= bit(makeSquare(f, r));
    }
    return result;
}

// Each square gets its mask, multiplier and shift = 64 - mask bits, so index() yields a number
// below 2^(mask bits) that selects a slot in the block starting at next.
void buildMagics(PieceType t, Magic (&magics)[64], Bitboard* table, const Bitboard (&multipliers)[64]) {
    Bitboard* next = table;
    for (Square s = 0; s < 64; ++s) {
        Magic& m = magics[s];
        m.mask = slidingMask(t, s);
        m.magic = multipliers[s];
        m.shift = 64 - popcount(m.mask);
        m.attacks = next;
        Bitboard b = 0;
        do {  // every subset of the mask
            m.attacks[m.index(b)] = slidingAttacks(t, s, b);
            // Carry-rippler step: subtracting the mask and masking again gives the next subset,
            // wrapping to zero after the full mask, so the loop visits the empty set first and
            // every subset once.
            b = (b - m.mask) & m.mask;
        } while (b != 0);
        // Advances past this square's block so the next square's slots follow it without overlap.
        next += std::size_t{1} << popcount(m.mask);
    }
}

void build() {
    constexpr int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    constexpr int KingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    constexpr int WhitePawnSteps[2][2] = {{-1, 1}, {1, 1}};
    constexpr int BlackPawnSteps[2][2] = {{-1, -1}, {1, -1}};
    for (Square s = 0; s < 64; ++s) {
        KnightAttacks[s] = stepAttacks(s, KnightSteps, 8);
        KingAttacks[s] = stepAttacks(s, KingSteps, 8);
        PawnAttacks[White][s] = stepAttacks(s, WhitePawnSteps, 2);
        PawnAttacks[Black][s] = stepAttacks(s, BlackPawnSteps, 2);
    }
    buildRays(RookDirections, RookRays);
    buildRays(BishopDirections, BishopRays);
    buildMagics(Rook, RookMagics, rookTable, RookMultipliers);
    buildMagics(Bishop, BishopMagics, bishopTable, BishopMultipliers);
    // The lines from the tables just built.
    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) {
            // Starts from bit(b), so a pair on no shared line, or a == b, keeps just the second
            // square.
            BetweenBB[a][b] = bit(b);
            LineBB[a][b] = 0;
            if (a == b) continue;
            for (const PieceType t : {Bishop, Rook}) {
                // b lies on one of a's empty-board lines for this slider type.
                if (attacksOf(t, a, 0) & bit(b)) {
                    // Squares both pieces see on an empty board are the rest of their shared line;
                    // adding the two ends gives the whole line, such as the full a-file for a1 and
                    // a4.
                    LineBB[a][b] = (attacksOf(t, a, 0) & attacksOf(t, b, 0)) | bit(a) | bit(b);
                    // Each side's attacks stop at the other, so their overlap is the squares
                    // strictly between: a2 and a3 for a1 and a4.
                    BetweenBB[a][b] |= attacksOf(t, a, bit(b)) & attacksOf(t, b, bit(a));
                }
            }
        }
    }
}

}  // namespace

// Uses only the ray tables, not the magic lookups, so it works as soon as buildRays has run.
Bitboard slidingAttacks(PieceType t, Square s, Bitboard occupied) {
    return slide(t == Rook ? RookRays : BishopRays, s, occupied);
}

// Drops edge squares off the piece's own rank and file: a rook on a1 keeps a2..a7 and b1..g1, a
// 12-bit mask.
Bitboard slidingMask(PieceType t, Square s) {
    const Bitboard edges = ((rankBB(0) | rankBB(7)) & ~rankBB(rankOf(s))) | ((fileBB(0) | fileBB(7)) & ~fileBB(fileOf(s)));
    return slidingAttacks(t, s, 0) & ~edges;
}

void init() {
    static std::once_flag once;
    std::call_once(once, build);
}

}  // namespace chess
