// Strength levels for people: a level searches with a node budget and a
// depth cap of its own (so the clock does not decide its strength, though it
// still bounds it), several lines at the root, and then picks among the
// lines that lose at most its margin, each line's score blurred by a noise
// keyed to the position after the move and the game's seed (the same
// position gets the same blur all game long). A pick other than the best is
// searched again alone and kept only if it still loses at most the margin.
// From 1800 up every move is, with a larger budget, and a move found to throw
// material away sends the level back to its lines with that budget; the top
// level searches one line alone. Mates in one, moves that allow one, and
// recaptures are never left to chance.
#pragma once

#include <cstdint>

#include "chess/position.h"
#include "strong/engine.h"

namespace strong {

constexpr int LowestLevelElo = 1000;  // the lowest label measured so far
constexpr int HighestLevelElo = 2800;

struct Level {
    int elo;
    std::int64_t nodes;  // the search's budget
    int depth;           // its deepest iteration
    int lines;           // root lines searched to choose among
    int margin;          // the most a chosen line may lose against the best, in centipawns
    int noise;           // the largest blur of a line's score, in centipawns
    std::int64_t guard;  // above `nodes`: every move is searched again alone with this budget (see searchAtLevel)
};

// The level of that Elo: the anchors every 200 points, interpolated between.
Level levelFor(int elo);

// The move gives mate at once.
bool givesMate(const chess::Position& pos, chess::Move move);
// After the move the opponent has a mate in one.
bool allowsMateInOne(const chess::Position& pos, chess::Move move);

// A line's score as reports give it: centipawns, or moves to mate (negative:
// mated) when *mate is set.
int reportedScore(int score, bool* mate);

// The level's move among the lines (best first). recapture is the square the
// opponent's last move captured on, or NoSquare. NoMove when every line
// allows a mate in one that some other legal move avoids: the caller then
// searches those moves alone.
chess::Move chooseLevelMove(const chess::Position& pos, const RootLine* lines, int count, const Level& level,
                            std::uint64_t seed, chess::Square recapture);

// The most a chosen line may lose against a best line of that score (on the
// search's scale): the level's margin, halved for a side that is losing.
int levelMargin(const Level& level, int bestScore);

// A search of pos at the level: its budget and depth within the limits
// given, the level's lines, and the level's choice among them. The result's
// move and score are the chosen line's; a ponder move only when it is the
// search's own best. Reports reach the listener for the first `shown` lines
// (the engine's MultiPV, which it is left at). The engine must have pos set.
Result searchAtLevel(Engine& engine, Limits limits, Listener& listener, const chess::Position& pos, const Level& level,
                     std::uint64_t seed, chess::Square recapture, int shown);

}  // namespace strong
