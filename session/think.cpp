#include "session/think.h"

#include "board/board.h"
#include "game/layout.h"
#include "hash/timecontrol.h"
#include "search/makemove.h"
#include "session/classic.h"
#include "session/pv.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/play.h"
#include "session/record.h"
#include "session/strong.h"

namespace osprey {

namespace {

std::int64_t thinkStart = 0;
std::uint64_t thinkStartNodes = 0;

const Limits* turnLimits = nullptr;
ThinkListener* turnListener = nullptr;

// The engine's move and the reply it expects (the second move of the
// principal variation, when the first is the engine's move).
void writeMoves(ThinkResult& result) {
    result.hasMove = engineMoveFrom() != NoSquare;
    if (!result.hasMove) return;
    const GameMove best = engineGameMove();
    writeMoveText(gameRecord.current, best, result.move);
    GameMove pv[2];
    const int count = principalVariation(pv, 2);
    result.hasPonder = count == 2 && pv[0].from == best.from && pv[0].to == best.to;
    if (!result.hasPonder) return;
    Position after = gameRecord.current;
    applyMove(after, best);
    writeMoveText(after, pv[1], result.ponder);
}

// The one place where an engine is chosen: it leaves its move in the
// Board's engine move, for the record's position laid out with the engine
// to move. The classic engine is the only one so far.
bool searchBoard(const Limits& limits, ThinkListener& listener) {
    beginClassicSearch(limits, listener, gameRecord.engineColour);
    const bool fromBook = chooseClassicMove();
    endClassicSearch();
    return fromBook;
}

void chooseTurnMove() { searchBoard(*turnLimits, *turnListener); }

// The classic search sees a mate in N moves at 2N + 1 plies (it sees a mate
// as a king that can be taken).
constexpr int pliesToSeeMate(int moves) { return 2 * moves + 1; }
constexpr int ClassicMostMateMoves = (MaxSearchDepth - 1) / 2;

// A mate looked for, as the classic search's depth.
Limits classicLimits(const Limits& limits, ThinkListener& listener) {
    Limits out = limits;
    if (limits.mate <= 0) return out;
    out.mate = 0;
    if (limits.mate > ClassicMostMateMoves) {
        listener.mateBeyondDepth();
        if (out.depth == 0) out.depth = MaxSearchDepth;
        return out;
    }
    const int plies = pliesToSeeMate(limits.mate);
    out.depth = out.depth == 0 || out.depth > plies ? plies : out.depth;
    return out;
}

}  // namespace

EngineAbilities engineAbilities() {
    if (strongMode()) return EngineAbilities{StrongMostDepth, StrongMostDepth / 2, true, true};
    return EngineAbilities{MaxSearchDepth, ClassicMostMateMoves, false, false};
}

int msSinceThink() { return static_cast<int>(msBetween(thinkStart, clockMs())); }
std::uint64_t nodesSinceThink() { return nodeCount - thinkStartNodes; }

ThinkResult think(const Limits& limits, ThinkListener& listener) {
    thinkStart = clockMs();
    thinkStartNodes = nodeCount;
    if (strongMode()) return thinkStrong(limits, listener);
    ThinkResult result{};
    if (sideToMoveHasNoMove()) {
        result.noLegalMove = true;
        result.mated = colourInCheck(gameRecord.current, gameRecord.current.toMove);
        setEngineMove(NoSquare, NoSquare);
    } else {
        setEngineColour(gameRecord.current.toMove);
        result.fromBook = searchBoard(classicLimits(limits, listener), listener);
        result.depth = lastSearchFigures().depth;
        result.centipawns = lastScoreCentipawns();
    }
    result.nodes = nodesSinceThink();
    result.ms = msSinceThink();
    writeMoves(result);
    return result;
}

const Outcome& playStrongTurn(const Limits& limits, ThinkListener& listener, ThinkResult* result) {
    *result = think(limits, listener);
    GameMove move;
    if (result->hasMove && (!readMoveText(result->move, &move) || !playGameMove(move))) result->hasMove = false;
    OutcomeStatus status = StatusNone;
    if (result->noLegalMove) {
        status = result->mated ? StatusEngineMated : StatusDraw;
    } else if (result->hasMove) {
        const bool check = colourInCheck(gameRecord.current, gameRecord.current.toMove);
        if (sideToMoveHasNoMove()) status = check ? StatusHumanMated : StatusDraw;
        else if (check) status = StatusCheck;
    }
    layOutBoard();
    return makeOutcome(status, NoSquare, NoSquare);
}

const Outcome& playEngineTurn(const Limits& limits, ThinkListener& listener) {
    turnLimits = &limits;
    turnListener = &listener;
    return recordEngineTurn(chooseTurnMove);
}

void ponderhit() {
    if (strongMode()) strongPonderhit();
    else classicPonderhit();
}

void ponderhit(const Limits& limits) {
    if (strongMode()) strongPonderhit(limits);
    else classicPonderhit();
}

}  // namespace osprey
