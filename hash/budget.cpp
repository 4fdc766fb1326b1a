#include "hash/budget.h"

#include <cstdint>

namespace osprey {

namespace {

// The reserve kept back from the clock: the overhead and a share of the time left.
constexpr int ReserveShare = 20;
constexpr int MovesToGoUnknown = 25;
constexpr int HardPerSoft = 4;  // a move may run to four times its share

}  // namespace

MoveBudget budgetForClock(int timeLeftMs, int incrementMs, int movesToGo, int overheadMs) {
    if (timeLeftMs < 0) timeLeftMs = 0;
    if (incrementMs < 0) incrementMs = 0;
    const int reserve = overheadMs + timeLeftMs / ReserveShare;
    const int usable = timeLeftMs > reserve ? timeLeftMs - reserve : 0;
    const int moves = movesToGo > 0 ? movesToGo : MovesToGoUnknown;
    // Unless this is the last move before the clock is filled again, no move
    // takes more than half of what may be used: a clock running low on its
    // increment keeps something in hand for the next move.
    const std::int64_t most = moves == 1 ? usable : usable / 2;
    const std::int64_t share = usable / moves + static_cast<std::int64_t>(incrementMs) * 3 / 4;
    std::int64_t hard = share * HardPerSoft < most ? share * HardPerSoft : most;
    if (hard < 1) hard = 1;  // 0 would mean no deadline
    const std::int64_t soft = share < hard ? share : hard;
    return {static_cast<int>(soft), static_cast<int>(hard)};
}

MoveBudget budgetForMoveTime(MoveBudget clock, int moveTimeMs, int overheadMs) {
    const int overhead = overheadMs < moveTimeMs / 2 ? overheadMs : moveTimeMs / 2;
    const int hard = moveTimeMs - overhead > 1 ? moveTimeMs - overhead : 1;
    if (clock.hardMs == 0 || hard < clock.hardMs) clock.hardMs = hard;
    if (clock.softMs > hard) clock.softMs = hard;
    return clock;
}

MoveBudget budgetForTimePerMove(int moveTimeMs, int reserveMs) {
    const int ms = moveTimeMs - reserveMs;
    return {ms, ms > 1 ? ms : 1};
}

int movesToGoInSession(int movesPerSession, int movesPlayed) {
    return movesPerSession > 0 ? movesPerSession - movesPlayed % movesPerSession : 0;
}

}  // namespace osprey
