/*
 * Starts a game by resetting the engine's tables in a fixed order. It decides whether the human
 * may castle by briefly putting kings on the squares the king passes and testing for check.
 */
#include "game/game.h"

#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"

namespace osprey {

void newGame() {
    fillPieceKindTables();
    setCastleQueenSideRight(1);
    setCastleKingSideRight(1);
    clearHistory();
    buildSquareTables();
    initTimeControl();
    setUpBoard();
    buildOpeningBook();
}

bool castlingIsSafe(Side side, Square king, Square rook) {
    const int step = rook > king ? 1 : -1;
    for (Square s = king + step; s != rook; s += step) {
        if (sideAt(s) != NoSide) return false;
    }
    const Square crossed = king + step;
    const Square landing = king + 2 * step;
    putPiece(crossed, side, King);
    putPiece(landing, side, King);
    // The king still stands on its own square, so this one inCheck call covers that square, the
    // crossed one and the landing one; both added kings are then removed.
    const int attacked = inCheck(side);
    clearSquare(crossed);
    clearSquare(landing);
    return attacked == 0;
}

int canCastleKingSide() {
    if (castleKingSideRight() == 0) return 0;
    return castlingIsSafe(HumanSide, HumanKingStart, KingSideRookFrom) ? 1 : 0;
}

int canCastleQueenSide() {
    if (castleQueenSideRight() == 0) return 0;
    return castlingIsSafe(HumanSide, HumanKingStart, QueenSideRookFrom) ? 1 : 0;
}

}  // namespace osprey
