// Time inside a search: the caller plans the move (a soft aim and a hard
// limit, Limits::softMs and hardMs); this unit alone decides, after each
// iteration, whether to start another, and during one, whether to stop now.
// The aim shrinks as the best move settles and stretches when it changes or
// the score drops; a single legal move takes a fifth of it. An aim that is
// the limit (a time for this move alone) is spent whole.
#pragma once

#include <cstdint>

#include "chess/types.h"
#include "strong/engine.h"

namespace strong {

// Stretch of the aim with a fresh best move, and its shrink with each
// iteration the best move holds (up to StableIterationsMost of them).
constexpr double UnsettledScale = 1.3;
constexpr double SettledStep = 0.1;
constexpr int StableIterationsMost = 6;
// A score that drops by more than ScoreDropCp past ScoreDropFromDepth
// stretches the aim by ScoreDropScale.
constexpr int ScoreDropCp = 30;
constexpr int ScoreDropFromDepth = 4;
constexpr double ScoreDropScale = 1.3;
constexpr double OnlyMoveScale = 0.2;

class TimeManager {
public:
    // A new search's plan.
    void start(const Limits& limits);
    // A plan made again during the search (a ponder hit).
    void replan(const Limits& limits);
    bool limited() const { return hardMs_ > 0; }
    // Whether the search must stop now, elapsedMs into the plan.
    bool stopNow(std::int64_t elapsedMs) const { return limited() && elapsedMs >= hardMs_; }
    // After a finished iteration at depth whose best move and score are
    // these: whether to start another.
    bool startAnother(int depth, chess::Move best, int score, int rootMoves, std::int64_t elapsedMs);

private:
    std::int64_t softMs_ = 0, hardMs_ = 0;
    chess::Move lastBest_;
    int lastScore_ = 0;
    int stability_ = 0;
};

}  // namespace strong
