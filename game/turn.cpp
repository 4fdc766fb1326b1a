#include "game/turn.h"

#include "board/board.h"
#include "board/gamemove.h"
#include "game/game.h"
#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/legalmoves.h"
#include "search/makemove.h"
#include "search/options.h"

namespace osprey {

namespace {

const Outcome& illegal() { return makeOutcome(StatusIllegal, NoSquare, NoSquare); }

const Outcome& resetGame() {
    lastAlpha = 0;
    currentDepth = 0;
    searchDepth = startSearchClock(searchDepth);
    newGame();
    return makeOutcome(StatusNone, ResetRequestSquare, ResetRequestSquare);
}

void castle(Square kingTo, Square rookFrom, Square rookTo) {
    clearSquare(HumanKingStart);
    putPiece(kingTo, HumanSide, King);
    clearSquare(rookFrom);
    putPiece(rookTo, HumanSide, Rook);
    setCastleQueenSideRight(0);
    setCastleKingSideRight(0);
    clearEnPassantSquare();
}

bool isHumanKingOnStart(Square from) {
    return from == HumanKingStart && kindAt(from) == King && sideAt(from) == HumanSide;
}

// Checks and applies the human's move; false when it is not legal.
bool applyHumanMove(Square from, Square to) {
    if (isHumanKingOnStart(from) && to == KingSideKingTo) {
        if (canCastleKingSide() == 0) return false;
        castle(KingSideKingTo, KingSideRookFrom, KingSideRookTo);
        return true;
    }
    if (isHumanKingOnStart(from) && to == QueenSideKingTo) {
        if (canCastleQueenSide() == 0) return false;
        castle(QueenSideKingTo, QueenSideRookFrom, QueenSideRookTo);
        return true;
    }
    if (isSidewaysPawnStep(from, to)) return false;
    if (!isLegalBoardMove(from, searchTargetOf(from, to), HumanSide)) return false;
    applyGameMove(from, to);
    return true;
}

}  // namespace

const Outcome& engineTurn(void (*chooseMove)()) {
    // The engine may have no move (an engine-first request in a finished
    // game): announce the end instead of searching.
    const int engineStatus = sideStatus(EngineSide);
    if (engineStatus > StatusCheck) return makeOutcome(engineStatus, NoSquare, NoSquare);
    // A search that finds the human's king en prise (the human passed while
    // in check) chooses nothing: no earlier move may stand in for it.
    setEngineMove(NoSquare, NoSquare);
    chooseMove();
    if (engineMoveFrom() < 0 || engineMoveTo() < 0) return makeOutcome(sideStatus(HumanSide), NoSquare, NoSquare);
    applyGameMove(engineMoveFrom(), engineMoveTo());
    return makeOutcome(sideStatus(HumanSide), engineMoveFrom(), engineMoveTo());
}

namespace {

const Outcome& engineReply() { return engineTurn(chooseEngineMove); }

}  // namespace

const Outcome& playTurn(Square from, Square to) {
    if (from == ResetRequest) return resetGame();
    if (from == EngineFirstRequest && to == EngineFirstRequest) return engineReply();
    if (humanIsBlack() == 1) {
        from = mirrorFile(from);
        to = mirrorFile(to);
    }
    if (!applyHumanMove(from, to)) return illegal();
    return engineReply();
}

int sideStatus(Side side) {
    const int checked = inCheck(side);
    LegalMoves moves(side);
    bool legalMoveExists = false;
    Square from = NoSquare;
    Square to = NoSquare;
    // Every move is tried, as the search would count them.
    while (moves.next(&from, &to)) legalMoveExists = true;
    if (legalMoveExists) return checked ? StatusCheck : StatusNone;
    if (!checked) return StatusDraw;
    return side == EngineSide ? StatusEngineMated : StatusHumanMated;
}

int isLegalMoveFor(Square from, Square to, Side side) {
    LegalMoves moves(side);
    return moves.includes(from, to) ? 0 : -1;
}

}  // namespace osprey
