#include "chess/zobrist.h"

namespace chess::zobrist {

Key PieceSquare[16][64];
Key Castling[16];
Key EnPassantFile[8];
Key BlackToMove;

namespace {

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct Fill {
    Fill() {
        std::uint64_t state = 20261213;
        for (auto& piece : PieceSquare)
            for (Key& k : piece) k = splitmix(state);
        // A set of rights hashes as the xor of its single rights, so that
        // losing one right is one xor.
        Key single[4];
        for (Key& k : single) k = splitmix(state);
        for (int rights = 0; rights < 16; ++rights) {
            Castling[rights] = 0;
            for (int i = 0; i < 4; ++i)
                if (rights & (1 << i)) Castling[rights] ^= single[i];
        }
        for (Key& k : EnPassantFile) k = splitmix(state);
        BlackToMove = splitmix(state);
    }
} fill;

}  // namespace

}  // namespace chess::zobrist
