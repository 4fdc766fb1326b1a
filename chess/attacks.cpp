#include "chess/attacks.h"

#include <mutex>

namespace chess {

Magic RookMagics[64];
Magic BishopMagics[64];
Bitboard PawnAttacks[2][64];
Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard BetweenBB[64][64];
Bitboard LineBB[64][64];

namespace {

Bitboard rookTable[0x19000];
Bitboard bishopTable[0x1480];

constexpr int RookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirections[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Attacks along the given directions, stopping at (and including) the first
// occupied square.
Bitboard slide(const int (&directions)[4][2], Square s, Bitboard occupied) {
    Bitboard result = 0;
    for (const auto& d : directions) {
        int f = fileOf(s) + d[0], r = rankOf(s) + d[1];
        while (onBoard(f, r)) {
            const Square t = makeSquare(f, r);
            result |= bit(t);
            if (occupied & bit(t)) break;
            f += d[0];
            r += d[1];
        }
    }
    return result;
}

Bitboard stepAttacks(Square s, const int (*steps)[2], int count) {
    Bitboard result = 0;
    for (int i = 0; i < count; ++i) {
        const int f = fileOf(s) + steps[i][0], r = rankOf(s) + steps[i][1];
        if (onBoard(f, r)) result |= bit(makeSquare(f, r));
    }
    return result;
}

struct Prng {
    std::uint64_t state;
    std::uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    std::uint64_t sparse() { return next() & next() & next(); }
};

void buildMagics(Magic (&magics)[64], Bitboard* table, const int (&directions)[4][2]) {
    static Bitboard occupancy[4096], reference[4096];
    static int epoch[4096];
    // One seed per rank, picked so that the search for multipliers is short.
    constexpr std::uint64_t Seeds[8] = {728, 10316, 55013, 32803, 12281, 15100, 16645, 255};
    int attempt = 0;
    Bitboard* next = table;
    for (Square s = 0; s < 64; ++s) {
        const Bitboard edges = ((rankBB(0) | rankBB(7)) & ~rankBB(rankOf(s))) | ((fileBB(0) | fileBB(7)) & ~fileBB(fileOf(s)));
        Magic& m = magics[s];
        m.mask = slide(directions, s, 0) & ~edges;
        m.shift = 64 - popcount(m.mask);
        m.attacks = next;
        int size = 0;
        Bitboard b = 0;
        do {  // every subset of the mask
            occupancy[size] = b;
            reference[size] = slide(directions, s, b);
            ++size;
            b = (b - m.mask) & m.mask;
        } while (b != 0);
        next += size;
        Prng prng{Seeds[rankOf(s)]};
        for (int i = 0; i < size;) {
            do m.magic = prng.sparse();
            while (popcount((m.magic * m.mask) >> 56) < 6);
            ++attempt;
            for (i = 0; i < size; ++i) {
                const unsigned index = m.index(occupancy[i]);
                if (epoch[index] < attempt) {
                    epoch[index] = attempt;
                    m.attacks[index] = reference[i];
                } else if (m.attacks[index] != reference[i]) {
                    break;
                }
            }
        }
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
    buildMagics(RookMagics, rookTable, RookDirections);
    buildMagics(BishopMagics, bishopTable, BishopDirections);
    for (Square a = 0; a < 64; ++a) {
        for (Square b = 0; b < 64; ++b) {
            BetweenBB[a][b] = bit(b);
            LineBB[a][b] = 0;
            if (a == b) continue;
            for (const auto* dirs : {&RookDirections, &BishopDirections}) {
                if (slide(*dirs, a, 0) & bit(b)) {
                    LineBB[a][b] = (slide(*dirs, a, 0) & slide(*dirs, b, 0)) | bit(a) | bit(b);
                    BetweenBB[a][b] |= slide(*dirs, a, bit(b)) & slide(*dirs, b, bit(a));
                }
            }
        }
    }
}

struct StaticInit {
    StaticInit() { init(); }
} staticInit;

}  // namespace

void init() {
    static std::once_flag once;
    std::call_once(once, build);
}

}  // namespace chess
