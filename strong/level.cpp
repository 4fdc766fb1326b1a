#include "strong/level.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chess/movegen.h"
#include "strong/search.h"

namespace strong {

using namespace chess;

namespace {

// The anchors, every 200 points. Their labels come from matches against the
// rungs (tools/levels) and move as the measurements grow. Errors shrink as
// the level rises: a smaller margin and blur, a deeper and longer search.
// From 1800 up a level also has a guard well above its own budget, so that
// it does not throw pieces away; since the guard alone is worth several
// hundred points, the search under it starts again from a shallow one, and
// between 1600 and 1800 the guard grows from nothing as the search shrinks.
// The top level is a plain search of one line with a budget of its own (so a
// guard adds nothing), and between 2600 and 2800 the lines narrow to it.
constexpr Level Anchors[] = {
    {1000, 500, 1, 8, 800, 400, 500},        {1200, 1055, 2, 7, 323, 155, 1055},
    {1400, 2620, 4, 5, 208, 92, 2620},       {1600, 6560, 5, 5, 128, 49, 6560},
    {1800, 930, 2, 7, 200, 165, 100000},     {2000, 2980, 4, 5, 190, 85, 100000},
    {2200, 9700, 6, 4, 106, 40, 100000},     {2400, 49095, 9, 4, 44, 17, 129481},
    {2600, 106000, 11, 3, 21, 8, 212000},    {2800, 1000000, 32, 1, 0, 0, 1000000},
};

// A side whose best line scores below this is losing: its choice is
// narrowed, never widened.
constexpr int LosingScore = -150;

// How much better than the best recapture another line must score to be
// played instead, in centipawns (the level's margin, if smaller).
constexpr int RecaptureSlack = 100;

// A level whose guard is above its budget does not throw pieces away: its
// move is searched again alone with the guard's budget, and when that search
// finds it losing more than GuardDrop against the lines' own view (a tactic
// the shallow search missed), the level's lines are searched again with that
// budget and the level chooses among them.
constexpr int GuardDrop = 150;

std::int64_t geometric(std::int64_t a, std::int64_t b, double t) {
    return std::llround(double(a) * std::pow(double(b) / double(a), t));
}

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
    // The budgets change geometrically between anchors.
    level.nodes = geometric(low.nodes, high->nodes, t);
    level.guard = geometric(low.guard, high->guard, t);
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

int levelMargin(const Level& level, int bestScore) {
    return bestScore < LosingScore ? level.margin / 2 : level.margin;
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
    // A forced mate found: nothing is left to chance.
    if (safe[0] && best.score >= MateInMaxPly) return best.move;

    const int margin = levelMargin(level, best.score);
    // The best recapture, unless a line beats it by more than a shallow
    // search's noise (a real in-between move) or by more than the level's
    // margin: a piece taken is taken back.
    if (recapture != NoSquare)
        for (int i = 0; i < scored; ++i)
            if (lines[i].move.to() == recapture && pos.isCapture(lines[i].move)) {
                if (safe[i] && best.score - lines[i].score <= std::min(RecaptureSlack, margin)) return lines[i].move;
                break;
            }

    const int noise = best.score < LosingScore ? level.noise / 2 : level.noise;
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

namespace {

std::int64_t tighter(std::int64_t given, std::int64_t level) { return given > 0 ? std::min(given, level) : level; }

// Passes on the reports of the lines shown, and of the first search only;
// the input is polled throughout.
class LevelRelay final : public Listener {
public:
    LevelRelay(Listener& to, int shown) : to_(to), shown_(shown) {}
    void onInfo(const Info& info) override {
        if (!followUp && info.multipv <= shown_) to_.onInfo(info);
    }
    void onCurrMove(int depth, Move move, int number) override {
        if (!followUp) to_.onCurrMove(depth, move, number);
    }
    void poll() override { to_.poll(); }
    bool followUp = false;

private:
    Listener& to_;
    int shown_;
};

// A search after the level's first one: that one already waited for its
// stop or ponder hit, so this one does not, and it is not reported.
Result searchAgain(Engine& engine, Limits limits, LevelRelay& relay, int lines) {
    limits.ponder = limits.infinite = false;
    engine.setMultiPV(lines);
    relay.followUp = true;
    return engine.search(limits, relay);
}

// A search of these moves alone, one line, after the level's first search.
Result searchMovesAlone(Engine& engine, Limits limits, LevelRelay& relay, std::vector<Move> moves, RootLine* line) {
    limits.searchmoves = std::move(moves);
    const Result result = searchAgain(engine, limits, relay, 1);
    if (engine.rootLines(line, 1) == 0) *line = RootLine{result.best, -Infinite};
    return result;
}

struct Checked {
    Move move;
    RootLine line;
    bool missed;  // the move's own search found it worse than its line said
    std::uint64_t nodes;
    std::int64_t timeMs;
};

// The level's choice made good: a pick other than the best line that allows
// no mate in one is searched alone (within limits, so with no depth cap) and
// replaced by that line when it loses more than the level's margin; with
// `always`, the best line is searched alone too.
Checked checkChoice(Engine& engine, const Limits& limits, LevelRelay& relay, const Position& pos,
                    const RootLine* lines, int count, Move chosen, const Level& level, bool always) {
    int first = 0;
    while (first < count && allowsMateInOne(pos, lines[first].move)) ++first;
    Checked checked{chosen, RootLine{chosen, -Infinite}, false, 0, 0};
    for (int i = 0; i < count; ++i)
        if (lines[i].move == chosen) checked.line = lines[i];
    const bool pick = (first < count && chosen != lines[first].move) || checked.line.score == -Infinite;
    if (!pick && !always) return checked;
    const int seen = checked.line.score;
    const Result check = searchMovesAlone(engine, limits, relay, {chosen}, &checked.line);
    checked.nodes = check.nodes;
    checked.timeMs = check.timeMs;
    const bool dropped =
        pick && first < count && lines[first].score - checked.line.score > levelMargin(level, lines[first].score);
    checked.missed = dropped || (seen != -Infinite && seen - checked.line.score > GuardDrop);
    if (dropped) checked = Checked{lines[first].move, lines[first], true, checked.nodes, checked.timeMs};
    return checked;
}

}  // namespace

Result searchAtLevel(Engine& engine, Limits limits, Listener& listener, const Position& pos, const Level& level,
                     std::uint64_t seed, Square recapture, int shown) {
    const std::int64_t nodesGiven = limits.nodes;
    limits.nodes = tighter(limits.nodes, level.nodes);
    const int depthGiven = limits.depth;
    limits.depth = static_cast<int>(tighter(limits.depth, level.depth));
    LevelRelay relay(listener, shown);
    engine.setMultiPV(std::max(shown, level.lines));
    Result found = engine.search(limits, relay);
    RootLine lines[MaxMoves];
    const int count = engine.rootLines(lines, MaxMoves);
    Move chosen = chooseLevelMove(pos, lines, count, level, seed, recapture);
    RootLine alone;
    // The searches after the first have no depth cap, and with a guard the
    // guard's budget.
    const bool guarded = level.guard > level.nodes && level.lines > 1;
    Limits after = limits;
    after.depth = depthGiven;
    if (guarded) after.nodes = tighter(nodesGiven, level.guard);
    if (chosen.isNone()) {
        // Every line allows a mate in one that another move avoids: those
        // moves alone are searched.
        MoveList legal;
        generateLegal(pos, legal);
        std::vector<Move> saving;
        for (const Move m : legal)
            if (!allowsMateInOne(pos, m)) saving.push_back(m);
        const Result before = found;
        found = searchMovesAlone(engine, guarded ? after : limits, relay, std::move(saving), &alone);
        found.nodes += before.nodes;
        chosen = found.best;
    } else {
        Checked checked = checkChoice(engine, after, relay, pos, lines, count, chosen, level, guarded);
        found.nodes += checked.nodes;
        found.timeMs = std::max(found.timeMs, checked.timeMs);
        if (guarded && checked.missed) {
            // The lines again, with the guard's budget, and the choice again.
            const Result again = searchAgain(engine, after, relay, level.lines);
            found.nodes += again.nodes;
            found.timeMs = std::max(found.timeMs, again.timeMs);
            const int counted = engine.rootLines(lines, MaxMoves);
            const Move second = chooseLevelMove(pos, lines, counted, level, seed, recapture);
            if (!second.isNone()) {
                checked = checkChoice(engine, after, relay, pos, lines, counted, second, level, false);
                found.nodes += checked.nodes;
                found.timeMs = std::max(found.timeMs, checked.timeMs);
                found.best = again.best;
                found.ponder = again.ponder;
                found.score = again.score;
                found.mate = again.mate;
            }
        }
        chosen = checked.move;
        alone = checked.line;
        if (chosen != found.best) {
            found.ponder = NoMove;
            found.score = reportedScore(alone.score, &found.mate);
        }
    }
    engine.setMultiPV(shown);
    found.best = chosen;
    return found;
}

}  // namespace strong
