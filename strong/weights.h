// Every weight of the strong evaluation, in one place: each is a middlegame
// and an endgame value in centipawns, interpolated by the material left.
// params() lists them by name so that a tuner can read and write them.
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
    // Piece-square values for white, a1 = 0 .. h8 = 63 (black reads them mirrored).
    Score pst[6][64];
    Score mobility[6];        // per attacked square beyond the piece's average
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
    Score kingAttack[6];      // weight of an attacker of the king's zone, by type
    Score kingOpenFile;       // an open file at or beside the king
    Score tempo;
    Score pawnThreat;         // an enemy piece attacked by a pawn
    Score minorThreat;        // an enemy rook or queen attacked by a knight or bishop
    Score hanging;            // an enemy piece attacked and not defended
    Score knightOutpost;      // a knight guarded by a pawn where no enemy pawn can chase it
    Score rookOnSeventh;
};

extern Weights weights;

// A named slot of the weights: a tuner walks this list.
struct Param {
    const char* name;
    int index;  // square or rank for tables, 0 otherwise
    Score* value;
};
std::vector<Param> params();

}  // namespace strong
