#include "game/game.h"

#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"

namespace osprey {

namespace {

// Puts kings of side 0 on the given squares for one check test: with the real
// king on its start square the answer is yes when any of them is attacked.
int passageIsSafe(const Square* squares, int count) {
    for (int i = 0; i < count; ++i) putPiece(squares[i], HumanSide, King);
    const int attacked = inCheck(HumanSide);
    for (int i = 0; i < count; ++i) clearSquare(squares[i]);
    return attacked ? 0 : 1;
}

}  // namespace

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

int canCastleKingSide() {
    constexpr Square passage[] = {KingSideRookTo, KingSideKingTo};
    if (castleKingSideRight() == 0) return 0;
    for (Square s : passage)
        if (sideAt(s) != NoSide) return 0;
    return passageIsSafe(passage, 2);
}

int canCastleQueenSide() {
    constexpr Square mustBeEmpty[] = {QueenSideRookFrom + 1, QueenSideKingTo, QueenSideRookTo};
    constexpr Square passage[] = {QueenSideKingTo, QueenSideRookTo};
    if (castleQueenSideRight() == 0) return 0;
    for (Square s : mustBeEmpty)
        if (sideAt(s) != NoSide) return 0;
    return passageIsSafe(passage, 2);
}

}  // namespace osprey
