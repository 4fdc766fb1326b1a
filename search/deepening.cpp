#include "search/deepening.h"

#include "board/board.h"
#include "board/types.h"
#include "hash/timecontrol.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/limits.h"
#include "search/makemove.h"
#include "search/options.h"

namespace osprey {

namespace {

// The next iteration takes a few times as long as the last: once half the
// aim is spent, it would end past it.
constexpr int SoftAimDivisor = 2;

void report(const TimePolicy& policy, int score) {
    if (iterationHook == nullptr) return;
    const int ms = policy.form == TimeForm::LevelClock ? timeTaken()
                                                        : static_cast<int>(msBetween(policy.start, clockMs()));
    iterationHook(IterationReport{rootDepth, score, nodeCount - policy.startNodes, ms});
}

bool budgetSpent() {
    return searchLimits.softMs > 0 &&
           msBetween(searchLimits.start, clockMs()) >= searchLimits.softMs / SoftAimDivisor;
}

}  // namespace

Iteration searchIteration() {
    if (mtdfEnabled == 0) {
        const int r = searchRoot(-WindowLimit, WindowLimit);
        return {r, r == AbandonedScore};
    }
    const int f = mtdf();
    if (f == AbandonedScore) return {AbandonedScore, true};
    return {widenIfNoMove(searchRoot(f - 1, f + 1), f), false};
}

void deepen(const TimePolicy& policy) {
    const bool level = policy.form == TimeForm::LevelClock;
    rootLevelClock = level ? 1 : 0;
    int r = 0;         // the level clock's last score
    int finished = 0;  // a budget's last finished depth
    for (rootDepth = policy.firstDepth; rootDepth <= policy.maxDepth; ++rootDepth) {
        if (level) {
            markIterationStart();
        } else if (stopRequested != 0) {
            break;
        }
        const Iteration it = searchIteration();
        if (!level) {
            if (it.stoppedEarly || it.score == AbandonedScore || stopRequested != 0) break;
            finished = rootDepth;
            lastAlpha = it.score;
            report(policy, it.score);
            if (budgetSpent()) break;
            continue;
        }
        if (it.stoppedEarly) {
            // The depth goes back to the last finished one; a stop inside
            // the probes leaves the score of the iteration before.
            --rootDepth;
            if (mtdfEnabled == 0) r = AbandonedScore;
            else lastAlpha = MtdfStageStopped;
            break;
        }
        r = it.score;
        if (r != AbandonedScore) {
            lastAlpha = r;
            report(policy, r);
        }
        if (continueDeepening(rootDepth, searchDepth) == 0) {
            lastAlpha = DeepeningEndedByClock;
            break;
        }
    }
    if (level && r != AbandonedScore) lastAlpha = r;
    if (!level) rootDepth = finished;
    rootLevelClock = 0;
}

}  // namespace osprey
