#include "strong/timeman.h"

#include <algorithm>

namespace strong {

void TimeManager::start(const Limits& limits) {
    replan(limits);
    lastBest_ = chess::Move();
    lastScore_ = 0;
    stability_ = 0;
}

void TimeManager::replan(const Limits& limits) {
    hardMs_ = std::max<std::int64_t>(limits.hardMs, 0);
    softMs_ = std::clamp<std::int64_t>(limits.softMs, 0, hardMs_);
}

bool TimeManager::startAnother(int depth, chess::Move best, int score, int rootMoves, std::int64_t elapsedMs) {
    stability_ = best == lastBest_ ? std::min(stability_ + 1, StableIterationsMost) : 0;
    double scale = UnsettledScale - SettledStep * stability_;
    if (depth > ScoreDropFromDepth && score < lastScore_ - ScoreDropCp) scale *= ScoreDropScale;
    if (rootMoves == 1) scale = OnlyMoveScale;
    lastBest_ = best;
    lastScore_ = score;
    // An aim that is the limit (a time for this move alone) is spent whole:
    // the limit ends the search.
    if (softMs_ == hardMs_) return true;
    return !limited() || double(elapsedMs) < double(softMs_) * scale;
}

}  // namespace strong
