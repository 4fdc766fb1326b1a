#include "session/classic.h"

#include "board/board.h"
#include "game/layout.h"
#include "hash/bookprobe.h"
#include "hash/timecontrol.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/guisearch.h"
#include "search/limits.h"
#include "search/makemove.h"
#include "search/options.h"
#include "session/options.h"
#include "session/hand.h"
#include "session/movetext.h"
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

namespace {

// The engine's move and the reply it expects (the second move of the
// principal variation, when the first is the engine's move).
void writeMoves(ThinkResult& result) {
    result.hasMove = engineMoveFrom() != NoSquare;
    if (!result.hasMove) return;
    const GameMove best = engineGameMove();
    result.move = namedInFullRules(best, promotes(gameRecord.current, best));
    GameMove pv[2];
    const int count = principalVariation(pv, 2);
    result.hasPonder = count == 2 && pv[0].from == best.from && pv[0].to == best.to;
    if (!result.hasPonder) return;
    Position after = gameRecord.current;
    applyMove(after, best);
    result.ponder = namedInFullRules(pv[1], promotes(after, pv[1]));
}

// A search of the record's position laid out with the engine to move: its
// move left in the Board's engine move. true when it came from the book.
bool searchBoard(const Limits& limits, ThinkListener& listener) {
    beginClassicSearch(limits, listener, gameRecord.engineColour);
    const bool fromBook = chooseClassicMove();
    endClassicSearch();
    return fromBook;
}

const Limits* turnLimits = nullptr;
ThinkListener* turnListener = nullptr;

void chooseTurnMove() { searchBoard(*turnLimits, *turnListener); }

// The classic search sees a mate in N moves at 2N + 1 plies (it sees a mate
// as a king that can be taken).
constexpr int pliesToSeeMate(int moves) { return 2 * moves + 1; }
constexpr int MostMateMoves = (MaxSearchDepth - 1) / 2;

// A mate looked for, as the classic search's depth.
Limits mateAsDepth(const Limits& limits, ThinkListener& listener) {
    Limits out = limits;
    if (limits.mate <= 0) return out;
    out.mate = 0;
    if (limits.mate > MostMateMoves) {
        listener.mateBeyondDepth();
        if (out.depth == 0) out.depth = MaxSearchDepth;
        return out;
    }
    const int plies = pliesToSeeMate(limits.mate);
    out.depth = out.depth == 0 || out.depth > plies ? plies : out.depth;
    return out;
}

class ClassicThinker final : public ThinkingEngine {
public:
    EngineAbilities abilities() const override { return EngineAbilities{MaxSearchDepth, MostMateMoves, false, false}; }

    ThinkResult think(const Limits& limits, ThinkListener& listener) override {
        ThinkResult result{};
        if (sideToMoveHasNoMove()) {
            result.noLegalMove = true;
            result.mated = colourInCheck(gameRecord.current, gameRecord.current.toMove);
            setEngineMove(NoSquare, NoSquare);
        } else {
            setEngineColour(gameRecord.current.toMove);
            result.fromBook = searchBoard(mateAsDepth(limits, listener), listener);
            result.depth = rootDepth;
            result.centipawns = lastScoreCentipawns();
        }
        result.nodes = nodesSinceThink();
        result.ms = msSinceThink();
        writeMoves(result);
        return result;
    }

    void ponderhit() override { classicPonderhit(); }
    void ponderhit(const Limits&) override { classicPonderhit(); }
};

ClassicThinker thinker;

}  // namespace

ThinkingEngine& classicThinker() { return thinker; }

const Outcome& playEngineTurn(const Limits& limits, ThinkListener& listener) {
    turnLimits = &limits;
    turnListener = &listener;
    return recordEngineTurn(chooseTurnMove);
}

}  // namespace osprey
