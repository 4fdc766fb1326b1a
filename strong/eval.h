// The strong engine's static evaluation, in centipawns from the side to
// move's point of view, tapered from middlegame to endgame by the material
// left. Pawn structure (with the kings' shelter) is cached in a pawn table
// that each search thread owns.
#pragma once

#include <memory>

#include "chess/position.h"
#include "strong/weights.h"

namespace strong {

struct PawnEntry {
    chess::Key key = 0;
    Score score;                     // white's view
    chess::Bitboard passed[2] = {};  // passed pawns of each side
};

class PawnTable {
public:
    PawnTable() : entries_(std::make_unique<PawnEntry[]>(Size)) {}
    PawnEntry& slot(chess::Key key) { return entries_[key & (Size - 1)]; }
    void clear() {
        for (int i = 0; i < Size; ++i) entries_[i] = PawnEntry{};
    }

private:
    static constexpr int Size = 1 << 14;
    std::unique_ptr<PawnEntry[]> entries_;
};

int evaluate(const chess::Position& pos, PawnTable& pawns);

}  // namespace strong
