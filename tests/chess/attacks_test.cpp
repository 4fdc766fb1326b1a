// The sliding pieces' tables, built from the stored multipliers, against
// attacks walked square by square here: every occupancy of every square's
// lines must find its own attack set, so no multiplier sends two different
// sets to one slot. Pieces off the lines must change nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "chess/attacks.h"

namespace {

using namespace chess;

Bitboard walked(Square s, Bitboard occupied, bool diagonal) {
    Bitboard result = 0;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || (df != 0 && dr != 0) != diagonal) continue;
            for (int f = s % 8 + df, r = s / 8 + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
                result |= Bitboard{1} << (r * 8 + f);
                if (occupied & (Bitboard{1} << (r * 8 + f))) break;
            }
        }
    }
    return result;
}

TEST(SlidingTables, EveryOccupancyOfEveryLineFindsItsAttacks) {
    init();
    std::uint64_t noise = 0x9E3779B97F4A7C15ULL;
    for (const bool diagonal : {false, true}) {
        for (Square s = 0; s < 64; ++s) {
            const Bitboard lines = walked(s, 0, diagonal);
            std::uint64_t wrong = 0;
            Bitboard b = 0;
            do {  // every subset of the lines, with other squares filled at random
                noise ^= noise << 13, noise ^= noise >> 7, noise ^= noise << 17;
                const Bitboard occupied = b | (noise & ~lines);
                const Bitboard table = diagonal ? bishopAttacks(s, occupied) : rookAttacks(s, occupied);
                wrong += table != walked(s, occupied, diagonal);
                b = (b - lines) & lines;
            } while (b != 0);
            EXPECT_EQ(wrong, 0u) << (diagonal ? "bishop" : "rook") << " on square " << int(s);
        }
    }
}

}  // namespace
