// Time for one move: a soft aim that the search may stretch or shorten by how
// settled its best move is, and a hard limit it never passes.
#pragma once

#include <cstdint>

#include "chess/types.h"
#include "strong/engine.h"

namespace strong {

struct TimePlan {
    bool limited = false;        // false: no clock and no movetime
    std::int64_t soft = 0, hard = 0;  // ms from the search's start
};

TimePlan planTime(const Limits& limits, chess::Color us, int moveOverheadMs);

}  // namespace strong
