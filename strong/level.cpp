#include "strong/level.h"

#include <algorithm>
#include <cmath>

#include "chess/movegen.h"
#include "strong/search.h"

namespace strong {

using namespace chess;

namespace {

// The anchors, every 200 points; provisional until measured against the
// rungs (tools/levels). Errors shrink as the level rises: a smaller margin
// and blur, a deeper and longer search.
constexpr Level Anchors[] = {
    {1000, 400, 1, 8, 350, 160},     {1200, 800, 2, 7, 280, 125},     {1400, 1500, 3, 6, 220, 95},
    {1600, 3000, 4, 5, 170, 70},     {1800, 6000, 5, 5, 130, 50},     {2000, 12000, 6, 4, 95, 36},
    {2200, 25000, 7, 4, 65, 24},     {2400, 50000, 9, 3, 40, 15},     {2600, 100000, 11, 3, 22, 8},
    {2800, 200000, 14, 2, 10, 4},
};

// A side whose best line scores below this is losing: its choice is
// narrowed, never widened.
constexpr int LosingScore = -150;

int between(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// A blur in [-most, most], more often small than large (two uniform draws).
int blur(std::uint64_t key, int most) {
    if (most == 0) return 0;
    const std::uint64_t r = mix(key);
    const int span = 2 * most + 1;
    const int a = int((r & 0xffffffffu) % std::uint64_t(span));
    const int b = int((r >> 32) % std::uint64_t(span));
    return (a + b) / 2 - most;
}

}  // namespace

Level levelFor(int elo) {
    elo = std::clamp(elo, LowestLevelElo, HighestLevelElo);
    const Level* high = std::begin(Anchors);
    while (high->elo < elo) ++high;
    if (high->elo == elo || high == std::begin(Anchors)) return *high;
    const Level& low = *(high - 1);
    const double t = double(elo - low.elo) / double(high->elo - low.elo);
    Level level;
    level.elo = elo;
    // The budget grows geometrically between anchors.
    level.nodes = std::llround(double(low.nodes) * std::pow(double(high->nodes) / double(low.nodes), t));
    level.depth = between(low.depth, high->depth, t);
    level.lines = between(low.lines, high->lines, t);
    level.margin = between(low.margin, high->margin, t);
    level.noise = between(low.noise, high->noise, t);
    return level;
}

int reportedScore(int score, bool* mate) {
    *mate = std::abs(score) >= MateInMaxPly;
    if (!*mate) return score;
    return score > 0 ? (MateScore - score + 1) / 2 : -(MateScore + score) / 2;
}

bool givesMate(const Position& pos, Move move) {
    Position next = pos;
    next.makeMove(move);
    if (!next.inCheck()) return false;
    MoveList replies;
    generateLegal(next, replies);
    return replies.size == 0;
}

bool allowsMateInOne(const Position& pos, Move move) {
    Position next = pos;
    next.makeMove(move);
    MoveList replies;
    generateLegal(next, replies);
    for (const Move reply : replies)
        if (givesMate(next, reply)) return true;
    return false;
}

Move chooseLevelMove(const Position& pos, const RootLine* lines, int count, const Level& level, std::uint64_t seed,
                     Square recapture) {
    MoveList legal;
    generateLegal(pos, legal);
    for (int i = 0; i < count; ++i)
        if (givesMate(pos, lines[i].move)) return lines[i].move;
    for (const Move m : legal)
        if (givesMate(pos, m)) return m;

    int scored = 0;
    while (scored < count && lines[scored].score != -Infinite) ++scored;
    if (scored == 0) return count > 0 ? lines[0].move : legal.size > 0 ? legal.moves[0] : NoMove;

    bool safe[MaxMoves];
    bool anySafe = false;
    for (int i = 0; i < scored; ++i) anySafe |= safe[i] = !allowsMateInOne(pos, lines[i].move);
    if (!anySafe) {
        for (const Move m : legal)
            if (!allowsMateInOne(pos, m)) return NoMove;  // a move outside the lines saves the game
        return lines[0].move;
    }

    const RootLine& best = lines[0];
    // A forced mate found, or a recapture that the search itself prefers:
    // nothing is left to chance.
    if (safe[0] && best.score >= MateInMaxPly) return best.move;
    if (safe[0] && recapture != NoSquare && best.move.to() == recapture && pos.isCapture(best.move)) return best.move;

    int margin = level.margin, noise = level.noise;
    if (best.score < LosingScore) margin /= 2, noise /= 2;
    Move chosen = NoMove;
    int chosenValue = 0;
    for (int i = 0; i < scored; ++i) {
        if (!safe[i] || best.score - lines[i].score > margin) continue;
        Position next = pos;
        next.makeMove(lines[i].move);
        const int value = lines[i].score + blur(next.key() ^ seed, noise);
        if (chosen.isNone() || value > chosenValue) chosen = lines[i].move, chosenValue = value;
    }
    if (!chosen.isNone()) return chosen;
    for (int i = 0; i < scored; ++i)
        if (safe[i]) return lines[i].move;
    return best.move;
}

}  // namespace strong
