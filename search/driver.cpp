#include "search/driver.h"

#include <cassert>

#include "board/board.h"
#include "search/options.h"
#include "hash/timecontrol.h"
#include "hash/zobrist.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "search/limits.h"
#include "search/makemove.h"

namespace osprey {

void (*iterationHook)(const IterationReport&) = nullptr;
int lastAlpha;
int mtdfGuess;
MtdfProbeLog mtdfProbeLog;

namespace {

constexpr int FirstIterationDepth = 3;
constexpr int BookProbeSlot = 0;

std::uint64_t searchStartNodes;

void reportIteration(int score) {
    if (iterationHook != nullptr)
        iterationHook(IterationReport{rootDepth, score, nodeCount - searchStartNodes, timeTaken()});
}

bool playFromBook() {
    if (!setBookMove()) return false;
    // Input that asks for the move at once ends the pause (protocols only).
    const std::int64_t t0 = clockMs();
    while (msBetween(t0, clockMs()) < BookPauseMs && stopRequested == 0) checkSearchLimits();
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

// The search lists an en passant capture as a sideways step onto the captured
// pawn; the engine's pawns move toward higher squares, so it lands one row on.
void translateEnPassant() {
    const Square from = engineMoveFrom();
    const Square to = engineMoveTo();
    if (from < 0 || kindAt(from) != Pawn) return;
    if ((to - from) * (to - from) == 1) setEngineMove(from, to + RowStep);
}

void chooseEngineMove() {
    if (nullMoveEnabled == 1 && lowMaterial() == 1) nullMoveEnabled = 0;
    searchAbandoned = 0;
    searchStartNodes = nodeCount;
    bookMoveTo = NoBookMove;
    bookMoveFrom = NoBookMove;

    if (bookEnabled == 1 && playFromBook()) return;

    if (iterativeDeepeningEnabled == 0) {
        rootDepth = searchDepth;
        searchDepth = startSearchClock(searchDepth);
        int r;
        if (mtdfEnabled == 1) {
            setEngineMove(NoSquare, NoSquare);
            const int f = mtdf();
            r = widenIfNoMove(searchRoot(f - 1, f + 1), f);
        } else {
            r = searchRoot(-WindowLimit, WindowLimit);
        }
        lastAlpha = r;
        if (r != AbandonedScore) reportIteration(r);
    } else {
        iterativeDeepening();
    }
    translateEnPassant();
    // Every move the search made has been taken back.
    assert(boardIsConsistent());
}

void iterativeDeepening() {
    searchDepth = startSearchClock(searchDepth);
    setEngineMove(NoSquare, NoSquare);
    rootDepth = FirstIterationDepth;
    int r = 0;
    for (;;) {
        markIterationStart();
        if (mtdfEnabled == 0) {
            r = searchRoot(-WindowLimit, WindowLimit);
            if (r == AbandonedScore) {
                --rootDepth;
                break;
            }
            lastAlpha = r;
            reportIteration(r);
        } else {
            const int f = mtdf();
            if (f == AbandonedScore) {
                --rootDepth;
                lastAlpha = MtdfStageStopped;
                break;
            }
            r = widenIfNoMove(searchRoot(f - 1, f + 1), f);
            if (r != AbandonedScore) {
                lastAlpha = r;
                reportIteration(r);
            }
        }
        if (continueDeepening(rootDepth, searchDepth) == 0) {
            lastAlpha = DeepeningEndedByClock;
            break;
        }
        ++rootDepth;
    }
    if (r != AbandonedScore) lastAlpha = r;
}

int mtdf() {
    int lower = -WindowLimit;
    int upper = WindowLimit;
    const int saved = mtdfGuess;
    mtdfProbeLog.count = 0;
    while (lower < upper) {
        const int beta = mtdfGuess == lower ? mtdfGuess + 1 : mtdfGuess;
        if (mtdfProbeLog.count < MtdfLogSize) {
            mtdfProbeLog.alpha[mtdfProbeLog.count] = beta - 1;
            mtdfProbeLog.beta[mtdfProbeLog.count] = beta;
            ++mtdfProbeLog.count;
        }
        mtdfGuess = searchRoot(beta - 1, beta);
        if (mtdfGuess == AbandonedScore) {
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
    if (engineMoveFrom() == NoSquare) r = searchRoot(f - 2, f + 1);
    if (engineMoveFrom() == NoSquare) r = searchRoot(-WindowLimit, WindowLimit);
    return r;
}

}  // namespace osprey
