// Every weight of the strong evaluation, in one place: each is a middlegame
// and an endgame value in centipawns, interpolated by the material left (the
// king attack weights count in the middlegame only). params() lists them by
// name so that a tuner can read and write them; strong/weights.cpp, which
// holds the figures, is written whole from that list by tools/tune.
#pragma once

#include <vector>

namespace strong {

struct Score {
    int mg = 0, eg = 0;
    constexpr Score() = default;
    constexpr Score(int m, int e) : mg(m), eg(e) {}
    constexpr Score operator+(Score o) const { return {mg + o.mg, eg + o.eg}; }
    constexpr Score operator-(Score o) const { return {mg - o.mg, eg - o.eg}; }
    constexpr Score operator-() const { return {-mg, -eg}; }
    constexpr Score operator*(int k) const { return {mg * k, eg * k}; }
    Score& operator+=(Score o) { return *this = *this + o; }
    Score& operator-=(Score o) { return *this = *this - o; }
};

struct Weights {
    Score material[6];
    // Piece-square values for white as a board is printed, a8 = 0 .. h1 = 63
    // (black reads them mirrored).
    Score pst[6][64];
    Score mobility[4];        // knight .. queen: per attacked square beyond the piece's average
    Score bishopPair;
    Score rookOpenFile;
    Score rookSemiOpenFile;
    Score doubledPawn;
    Score isolatedPawn;
    Score backwardPawn;
    Score passedPawn[8];      // by the rank the pawn has reached, its own side's count
    Score passedFreePath;     // the squares up to promotion are empty
    Score kingPasserDistance; // per square the own king is nearer the stop square than the enemy's
    Score pawnShield;         // per own pawn in front of the king
    int kingAttack[4];        // knight .. queen: weight of an attacker of the king's zone
    Score kingOpenFile;       // an open file at or beside the king
    Score tempo;
    Score pawnThreat;         // an enemy piece attacked by a pawn
    Score minorThreat;        // an enemy rook or queen attacked by a knight or bishop
    Score hanging;            // an enemy piece attacked and not defended
    Score knightOutpost;      // a knight guarded by a pawn where no enemy pawn can chase it
    Score rookOnSeventh;
};

extern Weights weights;

// A named slot of the weights: a tuner walks this list, which holds every
// weight once, in the order of the fields and their slots.
struct Param {
    const char* name;  // the field, then ".piece" for a field by piece type
    int index;         // the square (a1 = 0) in a piece-square table, the rank in passedPawn; 0 otherwise
    int* mg;
    int* eg;           // nullptr for a weight of the middlegame only
};
std::vector<Param> params();

}  // namespace strong
