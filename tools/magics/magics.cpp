// Finds the multipliers of the strong engine's sliding-piece attack tables
// and prints chess/magics.h, the file that stores them:
//
//     build/release/magics > chess/magics.h
//
// For each square it tries sparse random numbers, from one fixed seed, until
// one maps every occupancy of the square's mask to a slot that holds no other
// attack set (slots may be shared by occupancies with the same attacks). The
// index uses as many bits as the mask has, so the tables keep their sizes.
// The same seed gives the same file, which a test checks against the stored
// one.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "chess/attacks.h"

namespace {

using chess::Bitboard;
using chess::PieceType;
using chess::Square;

constexpr std::uint64_t Seed = 20240611;

struct Random {
    std::uint64_t state;
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Few bits set: such multipliers spread the mask's bits into the top of
    // the product more often than dense ones.
    std::uint64_t sparse() { return next() & next() & next(); }
};

Bitboard findMultiplier(PieceType t, Square s, Random& random) {
    const Bitboard mask = chess::slidingMask(t, s);
    const int bits = chess::popcount(mask);
    std::vector<Bitboard> occupancy, reference;
    Bitboard b = 0;
    do {  // every subset of the mask
        occupancy.push_back(b);
        reference.push_back(chess::slidingAttacks(t, s, b));
        b = (b - mask) & mask;
    } while (b != 0);
    std::vector<Bitboard> slot(std::size_t{1} << bits);
    std::vector<int> filledBy(slot.size(), 0);  // the attempt that last wrote the slot
    for (int attempt = 1;; ++attempt) {
        const Bitboard multiplier = random.sparse();
        if (chess::popcount((mask * multiplier) >> 56) < 6) continue;  // too few bits reach the top
        bool clash = false;
        for (std::size_t i = 0; i < occupancy.size() && !clash; ++i) {
            const std::size_t index = std::size_t((occupancy[i] * multiplier) >> (64 - bits));
            if (filledBy[index] != attempt) {
                filledBy[index] = attempt;
                slot[index] = reference[i];
            } else {
                clash = slot[index] != reference[i];
            }
        }
        if (!clash) return multiplier;
    }
}

void printTable(const char* name, PieceType t, Random& random) {
    std::printf("inline constexpr Bitboard %s[64] = {\n", name);
    for (Square s = 0; s < 64; ++s)
        std::printf("%s0x%016llxULL,%s", s % 4 == 0 ? "    " : " ",
                    static_cast<unsigned long long>(findMultiplier(t, s, random)), s % 4 == 3 ? "\n" : "");
    std::printf("};\n");
}

}  // namespace

int main() {
    chess::init();  // the rays the reference walks
    Random random{Seed};
    std::printf(
        "// The multipliers of the sliding pieces' attack tables, one per square\n"
        "// (a1 = 0 ... h8 = 63). Written by tools/magics from a fixed seed; do not\n"
        "// edit, run `build/release/magics > chess/magics.h` instead.\n"
        "#pragma once\n"
        "\n"
        "#include \"chess/types.h\"\n"
        "\n"
        "namespace chess {\n"
        "\n");
    printTable("RookMultipliers", chess::Rook, random);
    std::printf("\n");
    printTable("BishopMultipliers", chess::Bishop, random);
    std::printf("\n}  // namespace chess\n");
}
