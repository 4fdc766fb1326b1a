/*
 * Plans a move's soft aim and hard limit. A clock plan is built first, and a fixed move time can
 * only shorten it.
 */
#include "session/timeplan.h"

#include <algorithm>

namespace osprey {

namespace {

TimePlan planClock(std::int64_t timeLeft, std::int64_t increment, int movesToGo, std::int64_t overhead) {
    timeLeft = std::max<std::int64_t>(timeLeft, 0);
    increment = std::max<std::int64_t>(increment, 0);
    const std::int64_t reserve = overhead + std::min<std::int64_t>(timeLeft / ReserveShare, ReserveMostMs);
    const std::int64_t usable = std::max<std::int64_t>(1, timeLeft - reserve);
    const int moves = movesToGo > 0 ? std::min(movesToGo, MovesToGoMost) : MovesToGoUnknown;
    // Example: 60000 ms left, 1000 increment, no moves to go, 50 overhead. The reserve is
    // 50+min(3000,200)=250, so usable is 59750 and share is 59750/30+750=2741. Hard is min(19916,
    // 10964)=10964, and soft is 2741.
    const std::int64_t share = usable / moves + increment * 3 / 4;
    const std::int64_t cap = movesToGo == 1 ? usable * 3 / 4 : usable / 3;
    const std::int64_t hard = std::max<std::int64_t>(1, std::min(cap, share * HardPerSoft));
    const std::int64_t soft = std::clamp<std::int64_t>(share, 1, hard);
    return {static_cast<int>(soft), static_cast<int>(hard)};
}

}  // namespace

TimePlan planMove(const Limits& limits, Colour engine) {
    const int overhead = std::max(limits.overheadMs, 0);
    TimePlan plan;
    if (limits.clockMs[engine] != NoTime)
        plan = planClock(limits.clockMs[engine], limits.incrementMs[engine], limits.movesToGo, overhead);
    if (limits.moveTimeMs != NoTime) {
        const int moveTime = std::max(limits.moveTimeMs, 0);
        // Example: a move time of 1000 with 50 overhead gives max(950, 500, 1)=950.
        const int ms = std::max({moveTime - overhead, moveTime / 2, 1});
        if (!plan.limited() || ms < plan.hardMs) plan.hardMs = ms;
        // A soft aim of 0 means no clock plan was made, so the move time becomes the aim.
        plan.softMs = plan.softMs == 0 ? ms : std::min(plan.softMs, ms);
    }
    return plan;
}

}  // namespace osprey
