/*
 * Hands think to the classic or the strong engine as the Mode option says, after noting the clock
 * and node count that msSinceThink and nodesSinceThink measure from. playStrongTurn then plays the
 * result into the game record and works out the outcome the console shows.
 */
#include "session/think.h"

#include "game/layout.h"
#include "hash/timecontrol.h"
#include "search/makemove.h"
#include "session/classic.h"
#include "session/hand.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/record.h"
#include "session/strong.h"

namespace osprey {

namespace {

std::int64_t thinkStart = 0;
std::uint64_t thinkStartNodes = 0;

// The engine the Mode option names.
ThinkingEngine& engineInUse() { return strongEnginePlays() ? strongThinker() : classicThinker(); }

}  // namespace

EngineAbilities engineAbilities() { return engineInUse().abilities(); }

int msSinceThink() { return static_cast<int>(msBetween(thinkStart, clockMs())); }
std::uint64_t nodesSinceThink() { return nodeCount - thinkStartNodes; }

ThinkResult think(const Limits& limits, ThinkListener& listener) {
    thinkStart = clockMs();
    // nodeCount is a running total, so the since-think figure is its difference from this
    // snapshot.
    thinkStartNodes = nodeCount;
    return engineInUse().think(limits, listener);
}

const Outcome& playStrongTurn(const Limits& limits, ThinkListener& listener, ThinkResult* result) {
    *result = think(limits, listener);
    GameMove move;
    // A move that cannot be read as a game move, or is illegal in the record, is dropped, so
    // hasMove reports only a move that was played.
    if (result->hasMove && (!readMoveText(handMoveText(result->move), &move) || !playGameMove(move))) result->hasMove = false;
    OutcomeStatus status = StatusNone;
    if (result->noLegalMove) {
        status = result->mated ? StatusEngineMated : StatusDraw;
    } else if (result->hasMove) {
        const bool check = colourInCheck(gameRecord.current, gameRecord.current.toMove);
        // After the move it is the human's turn: no move while in check means the human is mated,
        // and no move without check is a draw.
        if (sideToMoveHasNoMove()) status = check ? StatusHumanMated : StatusDraw;
        else if (check) status = StatusCheck;
    }
    layOutBoard();
    return makeOutcome(status, NoSquare, NoSquare);
}

void ponderhit() { engineInUse().ponderhit(); }

void ponderhit(const Limits& limits) { engineInUse().ponderhit(limits); }

}  // namespace osprey
