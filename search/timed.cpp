#include "search/timed.h"

#include "board/board.h"
#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/limits.h"
#include "search/makemove.h"
#include "search/options.h"

namespace osprey {

namespace {

constexpr int ScratchDepth = 2;  // the legal-move scan borrows the depth-2 list
// A search of depth 1 takes its scores from the moves alone and cannot see
// a move that leaves the king en prise; from depth 2 the replies show it.
constexpr int FirstDepth = 2;
// The next iteration takes a few times as long as the last: once half the
// aim is spent, it would end past it.
constexpr int SoftAimDivisor = 2;
// Scores at or beyond this are won or lost kings, not material.
constexpr int MateThreshold = KingCaptureScore;

// The reserve kept back from the clock: the overhead and a share of the time left.
constexpr int ReserveShare = 20;
constexpr int MovesToGoUnknown = 25;
constexpr int HardPerSoft = 4;  // a move may run to four times its share

int searchIteration() {
    if (mtdfEnabled == 0) return searchRoot(-WindowLimit, WindowLimit);
    const int f = mtdf();
    if (f == AbandonedScore) return AbandonedScore;
    return widenIfNoMove(searchRoot(f - 1, f + 1), f);
}

}  // namespace

bool searchWithLimits(const SearchRequest& request) {
    if (nullMoveEnabled == 1 && lowMaterial() == 1) nullMoveEnabled = 0;
    searchAbandoned = 0;
    setEngineMove(NoSquare, NoSquare);
    const std::int64_t start = searchLimits.start;
    const std::uint64_t startNodes = nodeCount;
    if (request.useBook && bookEnabled == 1 && setBookMove()) {
        rootDepth = 0;
        return true;
    }

    searchLimits.softMs = request.softMs;
    const int maxDepth = request.maxDepth < FirstDepth       ? FirstDepth
                         : request.maxDepth > MaxSearchDepth ? MaxSearchDepth
                                                             : request.maxDepth;
    int finishedDepth = 0;
    const int firstDepth = request.deepen ? FirstDepth : maxDepth;
    for (int depth = firstDepth; depth <= maxDepth && stopRequested == 0; ++depth) {
        rootDepth = depth;
        const int r = searchIteration();
        if (r == AbandonedScore || stopRequested != 0) break;
        finishedDepth = depth;
        lastAlpha = r;
        const int ms = static_cast<int>(msBetween(start, clockMs()));
        if (iterationHook != nullptr) iterationHook(IterationReport{depth, r, nodeCount - startNodes, ms});
        if (searchLimits.softMs > 0 &&
            msBetween(searchLimits.start, clockMs()) >= searchLimits.softMs / SoftAimDivisor)
            break;
    }
    rootDepth = finishedDepth;
    if (engineMoveFrom() == NoSquare) chooseFirstLegalMove();
    translateEnPassant();
    return false;
}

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

void chooseFirstLegalMove() {
    setEngineMove(NoSquare, NoSquare);
    const int saved = currentDepth;
    currentDepth = ScratchDepth;
    resetSearchFrame(ScratchDepth);
    generateMoves(EngineSide, NoSquare, NoSquare);
    while (engineMoveFrom() == NoSquare && makeMove() == 1) {
        if (inCheck(EngineSide) == 0) setEngineMove(currentFrom(), currentTo());
        currentDepth = ScratchDepth;
        unmakeMove();
    }
    currentDepth = saved;
}

bool isMateScore(int score) { return score >= MateThreshold || score <= -MateThreshold; }

int mateInMoves(int score, int depth) {
    // A king is captured at remaining depth d with score 3000 + 4d: the mated
    // side stood at ply depth - d, and a move is two plies.
    const int magnitude = score < 0 ? -score : score;
    const int plies = depth - (magnitude - KingCaptureScore) / DepthBonus;
    return score > 0 ? (plies + 1) / 2 : -(plies / 2);
}

}  // namespace osprey
