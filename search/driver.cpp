/*
 * Picks the engine's move. chooseEngineMove tries the book first, pausing up to BookPauseMs while
 * still polling the limits; otherwise it runs one search of searchDepth or the level clock's
 * iterative deepening, then turns an en passant capture into its landing square. Every search
 * enters through searchRoot, which loads the frame slot at rootDepth before alphaBeta. With MTD(f)
 * on, mtdf closes in on the score with null-window probes, and widenIfNoMove searches again when
 * that window chose no move.
 */
#include "search/driver.h"

#include <time.h>

#include <cassert>
#include <chrono>

#include "board/board.h"
#include "board/gamemove.h"
#include "search/options.h"
#include "hash/timecontrol.h"
#include "hash/bookprobe.h"
#include "search/alphabeta.h"
#include "search/deepening.h"
#include "search/frame.h"
#include "search/limits.h"
#include "search/makemove.h"

namespace osprey {

void (*iterationHook)(const IterationReport&) = nullptr;
int lastAlpha;
int mtdfGuess;
MtdfProbeLog mtdfProbeLog;

namespace {

constexpr int BookProbeSlot = 0;

// nodeCount when chooseEngineMove began, so each report counts only this search's nodes.
std::uint64_t searchStartNodes;

void reportIteration(int score) {
    if (iterationHook != nullptr)
        iterationHook(IterationReport{rootDepth, score, nodeCount - searchStartNodes, timeTaken()});
}

bool playFromBook() {
    if (!setBookMove()) return false;
    // Input that asks for the move at once ends the pause (protocols only).
    // The loop rests a millisecond between readings rather than spin a core,
    // but for its last few, so that it still ends on the first reading at
    // the full pause.
    constexpr int RestUntilLastMs = 3;
    const std::int64_t t0 = clockMs();
    // waited is read again from the clock on each pass, and checkSearchLimits is what may set
    // stopRequested and end the pause early.
    for (std::int64_t waited = 0; waited < BookPauseMs && stopRequested == 0; waited = msBetween(t0, clockMs())) {
        checkSearchLimits();
        if (waited < BookPauseMs - RestUntilLastMs) {
            const timespec rest{0, 1000000};
            nanosleep(&rest, nullptr);
        }
    }
    return true;
}

}  // namespace

int searchRoot(int alpha, int beta) {
    resetSearchFrame(rootDepth);
    return alphaBeta(EngineSide, rootDepth, alpha, beta);
}

bool setBookMove() {
    bookMoveFrom = NoBookMove;
    bookMoveTo = NoBookMove;
    resetSearchFrame(BookProbeSlot);
    probeBook(nodeHash[BookProbeSlot], BookProbeMove);
    if (bookMoveFrom == NoBookMove) return false;
    setEngineMove(bookMoveFrom, bookMoveTo);
    return true;
}

void translateEnPassant() {
    const Square from = engineMoveFrom();
    if (from < 0) return;
    setEngineMove(from, landingSquareOf(from, engineMoveTo()));
}

void chooseEngineMove() {
    // Null-move pruning stays off once material is low; nothing here turns it back on.
    if (nullMoveEnabled == 1 && lowMaterial() == 1) nullMoveEnabled = 0;
    searchAbandoned = 0;
    searchStartNodes = nodeCount;
    bookMoveTo = NoBookMove;
    bookMoveFrom = NoBookMove;

    if (bookEnabled == 1 && playFromBook()) return;

    if (iterativeDeepeningEnabled == 0) {
        searchFixedDepth();
    } else {
        iterativeDeepening();
    }
    translateEnPassant();
    // Every move the search made has been taken back.
    assert(boardIsConsistent());
}

void searchFixedDepth() {
    rootDepth = searchDepth;
    searchDepth = startSearchClock(searchDepth);
    // Clearing the move lets widenIfNoMove tell whether the MTD(f) probes and the narrow search
    // chose one.
    if (mtdfEnabled == 1) setEngineMove(NoSquare, NoSquare);
    const int r = searchIteration().score;
    lastAlpha = r;
    if (r != AbandonedScore) reportIteration(r);
}

void iterativeDeepening() {
    searchDepth = startSearchClock(searchDepth);
    setEngineMove(NoSquare, NoSquare);
    deepen(TimePolicy{TimeForm::LevelClock, LevelClockFirstDepth, MaxSearchDepth, searchStart, searchStartNodes});
}

int mtdf() {
    int lower = -WindowLimit;
    int upper = WindowLimit;
    const int saved = mtdfGuess;
    mtdfProbeLog.count = 0;
    while (lower < upper) {
        // When the guess sits on the lower bound, the probe goes one above it. Example: guess 20,
        // window 19..20, result 25, so lower becomes 25. Next window 25..26, result 25, so upper
        // becomes 25. The loop ends and returns 25.
        const int beta = mtdfGuess == lower ? mtdfGuess + 1 : mtdfGuess;
        if (mtdfProbeLog.count < MtdfLogSize) {
            mtdfProbeLog.alpha[mtdfProbeLog.count] = beta - 1;
            mtdfProbeLog.beta[mtdfProbeLog.count] = beta;
            ++mtdfProbeLog.count;
        }
        mtdfGuess = searchRoot(beta - 1, beta);
        if (mtdfGuess == AbandonedScore) {
            // An abandoned probe restores the guess, so the next mtdf call starts from the last
            // finished estimate.
            mtdfGuess = saved;
            return AbandonedScore;
        }
        if (mtdfGuess < beta) {
            upper = mtdfGuess;
        } else {
            lower = mtdfGuess;
        }
    }
    return lower;
}

int widenIfNoMove(int r, int f) {
    // First a window one point wider below, f - 2 .. f + 1, and only then the full window.
    if (engineMoveFrom() == NoSquare) r = searchRoot(f - 2, f + 1);
    if (engineMoveFrom() == NoSquare) r = searchRoot(-WindowLimit, WindowLimit);
    return r;
}

}  // namespace osprey
