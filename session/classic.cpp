#include "session/classic.h"

#include "board/board.h"
#include "hash/bookprobe.h"
#include "hash/timecontrol.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/guisearch.h"
#include "search/limits.h"
#include "search/makemove.h"
#include "search/options.h"
#include "session/options.h"
#include "session/pv.h"
#include "session/record.h"
#include "session/timeplan.h"

namespace osprey {

namespace {

constexpr int CentipawnsPerUnit = 10;  // the evaluation counts tenths of a pawn

const Limits* limitsInForce = nullptr;
ThinkListener* listenerInForce = nullptr;
TimePlan plan;
TimePlan ponderPlan;
std::uint64_t ponderNodes = 0;

bool readInput() { return listenerInForce->pollInput(); }

void reportIteration(const IterationReport& report) {
    IterationInfo info{};
    info.depth = report.depth;
    info.centipawns = report.score * CentipawnsPerUnit;
    info.mate = isMateScore(report.score);
    info.mateMoves = info.mate ? mateInMoves(report.score, report.depth) : 0;
    info.nodes = report.nodes;
    info.ms = report.ms;
    // Counted before the principal variation, whose legality tests make moves.
    info.msSinceThink = msSinceThink();
    info.nodesSinceThink = nodesSinceThink();
    principalVariationText(info.pv, report.depth);
    listenerInForce->iteration(info);
}

// The search's root moves: those of the limits that the engine can play, in
// the search's naming. A promotion can only be the queen's.
void restrictRoot(const Limits& limits, ThinkListener& listener) {
    for (int i = 0; i < limits.rootMoveCount; ++i) {
        const GameMove move = limits.rootMoves[i];
        BoardMove onBoard;
        if ((move.promotion != Empty && move.promotion != Queen) || !isLegalGameMove(move) ||
            !boardMoveOf(move, &onBoard))
            continue;
        searchLimits.rootFrom[searchLimits.rootMoveCount] = onBoard.from;
        searchLimits.rootTo[searchLimits.rootMoveCount] = onBoard.to;
        ++searchLimits.rootMoveCount;
    }
    if (limits.rootMoveCount > 0 && searchLimits.rootMoveCount == 0) listener.rootMovesIgnored();
}

// A depth alone, with no other limit, is searched at once when iterative
// deepening is off (where the limits ask for that).
bool deepens(const Limits& limits, Colour engine) {
    const bool depthAlone = limits.depth != 0 && limits.clockMs[engine] == NoTime && limits.moveTimeMs == NoTime &&
                            limits.nodes == 0 && !limits.infinite && !limits.ponder;
    return iterativeDeepeningEnabled != 0 || !(limits.fixedDepthAlone && depthAlone);
}

}  // namespace

void beginClassicSearch(const Limits& limits, ThinkListener& listener, Colour engine) {
    limitsInForce = &limits;
    listenerInForce = &listener;
    plan = planMove(limits, engine);
    clearSearchLimits();
    searchLimits.active = 1;
    searchLimits.start = clockMs();
    searchLimits.startNodes = nodeCount;
    searchLimits.readInput = readInput;
    iterationHook = listener.wantsIterations() ? reportIteration : nullptr;
    restrictRoot(limits, listener);
    if (limits.ponder) {
        ponderPlan = plan;
        ponderNodes = limits.nodes;
    } else {
        searchLimits.hardMs = plan.hardMs;
        searchLimits.nodeBudget = limits.nodes;
    }
}

bool chooseClassicMove() {
    const Limits& limits = *limitsInForce;
    bool fromBook = false;
    if (limits.levelClock) {
        chooseEngineMove();
        fromBook = bookMoveFrom != NoBookMove;
    } else {
        const Colour engine = gameRecord.engineColour;
        const int depth = limits.depth != 0 ? limits.depth : MaxSearchDepth;
        const int softMs = limits.ponder ? 0 : plan.softMs;
        const bool book = limits.book && bookAnswers() && searchLimits.rootMoveCount == 0;
        fromBook = searchForGui(SearchRequest{depth, softMs, book, deepens(limits, engine)});
    }
    if (listenerInForce->dropMove()) {
        setEngineMove(NoSquare, NoSquare);
        return fromBook;
    }
    if (engineMoveFrom() == NoSquare) {
        chooseFirstLegalMove();
        translateEnPassant();
    }
    return fromBook;
}

void endClassicSearch() {
    clearSearchLimits();
    iterationHook = nullptr;
    limitsInForce = nullptr;
    listenerInForce = nullptr;
}

void classicPonderhit() {
    searchLimits.start = clockMs();
    searchLimits.softMs = ponderPlan.softMs;
    searchLimits.hardMs = ponderPlan.hardMs;
    searchLimits.nodeBudget = ponderNodes;
    searchLimits.startNodes = nodeCount;
}

bool classicBookMove(GameMove* move) {
    setEngineColour(gameRecord.current.toMove);
    setEngineMove(NoSquare, NoSquare);
    if (bookEnabled != 1 || !setBookMove()) return false;
    *move = engineGameMove();
    return true;
}

int lastScoreCentipawns() { return isMateScore(lastAlpha) ? 0 : lastAlpha * CentipawnsPerUnit; }

SearchFigures lastSearchFigures() {
    return SearchFigures{rootDepth, lastAlpha, timeTaken(), searchAbandoned != 0, nullMoveEnabled == 1};
}

}  // namespace osprey
