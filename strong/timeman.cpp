#include "strong/timeman.h"

#include <algorithm>

namespace strong {

TimePlan planTime(const Limits& limits, chess::Color us, int moveOverheadMs) {
    TimePlan plan;
    if (limits.movetime > 0) {
        plan.limited = true;
        plan.soft = plan.hard = std::max<std::int64_t>(1, limits.movetime - moveOverheadMs);
        return plan;
    }
    const std::int64_t time = us == chess::White ? limits.wtime : limits.btime;
    const std::int64_t inc = us == chess::White ? limits.winc : limits.binc;
    if (time < 0) return plan;
    plan.limited = true;
    // Keep the overhead in hand, and a little more when the clock is short.
    const std::int64_t usable = std::max<std::int64_t>(1, time - moveOverheadMs - std::min<std::int64_t>(time / 20, 200));
    const int movesToGo = limits.movestogo > 0 ? std::min(limits.movestogo, 40) : 30;
    plan.soft = usable / movesToGo + inc * 3 / 4;
    // With a few moves to the next time control, spend no more than a share of it.
    const std::int64_t cap = limits.movestogo == 1 ? usable * 3 / 4 : usable / 3;
    plan.hard = std::min(cap, plan.soft * 4);
    plan.soft = std::max<std::int64_t>(1, std::min(plan.soft, plan.hard));
    plan.hard = std::max(plan.hard, plan.soft);
    return plan;
}

}  // namespace strong
