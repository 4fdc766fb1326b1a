// Legal move generation. Pins and checks are worked out first, so every move
// produced is legal and a perft can count a node's moves without playing them.
#pragma once

#include "chess/position.h"

namespace chess {

struct MoveList {
    Move moves[MaxMoves];
    int size = 0;
    void add(Move m) { moves[size++] = m; }
    const Move* begin() const { return moves; }
    const Move* end() const { return moves + size; }
    bool contains(Move m) const {
        for (int i = 0; i < size; ++i)
            if (moves[i] == m) return true;
        return false;
    }
};

// Every legal move.
void generateLegal(const Position& pos, MoveList& list);
// Legal captures and queen promotions; every legal move when in check.
void generateNoisy(const Position& pos, MoveList& list);

}  // namespace chess
