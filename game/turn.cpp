#include "game/turn.h"

#include "board/board.h"
#include "board/gamemove.h"
#include "game/game.h"
#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/makemove.h"
#include "search/options.h"

namespace osprey {

namespace {

constexpr int RuleTestDepth = 2;  // the rule tests borrow the search's depth-2 list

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
    const bool pawn = kindAt(from) == Pawn;
    // The move list names an en passant capture as a sideways step onto the
    // captured pawn; typed as such it is no chess move.
    if (pawn && (to - from == 1 || from - to == 1)) return false;
    const bool enPassant = pawn && sideAt(to) == NoSide && (from - to == 9 || from - to == 7) &&
                           to == enPassantSquare();
    if (isLegalMoveFor(from, enPassant ? to + RowStep : to, HumanSide) != 0) return false;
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
    currentDepth = RuleTestDepth;
    resetSearchFrame(RuleTestDepth);
    generateMoves(side, NoSquare, NoSquare);
    int legalMoveExists = 0;
    while (makeMove() == 1) {
        if (inCheck(side) == 0) legalMoveExists = 1;
        unmakeMove();
    }
    if (legalMoveExists) return checked ? StatusCheck : StatusNone;
    if (!checked) return StatusDraw;
    return side == EngineSide ? StatusEngineMated : StatusHumanMated;
}

int isLegalMoveFor(Square from, Square to, Side side) {
    currentDepth = RuleTestDepth;
    resetSearchFrame(RuleTestDepth);
    generateMoves(side, NoSquare, NoSquare);
    int entry = 0;
    while (listFrom[RuleTestDepth][entry] != ListEnd &&
           (listFrom[RuleTestDepth][entry] != from || listTo[RuleTestDepth][entry] != to))
        ++entry;
    if (listFrom[RuleTestDepth][entry] == ListEnd) return -1;
    moveCursor[RuleTestDepth] = entry;
    makeMove();
    const int exposed = inCheck(side);
    currentDepth = RuleTestDepth;
    unmakeMove();
    return exposed ? -1 : 0;
}

}  // namespace osprey
