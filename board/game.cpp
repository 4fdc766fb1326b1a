#include "board/game.h"

#include "board/board.h"
#include "book/book.h"
#include "eval/eval.h"
#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"

namespace osprey {

namespace {

// The human's king and rook squares that castling and its rights concern.
constexpr Square HumanKingStart = 60;
constexpr Square HumanQueenRook = 56;
constexpr Square HumanKingRook = 63;
constexpr int RowSpan = 8;
constexpr int DoubleStep = 16;

bool isLastRow(Square s) { return s < 8 || s > 55; }

// Puts kings of side 0 on the given squares for one check test: with the real
// king on 60 the answer is yes when any of them is attacked.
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

void applyGameMove(Square from, Square to) {
    const bool pawn = kindAt(from) == Pawn;
    const bool capture = sideAt(to) != NoSide;
    if (pawn && isLastRow(to)) setKindAt(from, Queen);

    if (pawn && (from - to == DoubleStep || to - from == DoubleStep)) {
        setEnPassantSquare((from + to) / 2);
    } else {
        clearEnPassantSquare();
    }

    // A pawn's diagonal step onto an empty square takes the pawn beside it.
    if (pawn && sideAt(to) == NoSide && (to - from) % RowSpan != 0) {
        clearSquare(sideAt(from) == HumanSide ? to + RowSpan : to - RowSpan);
    }

    putPiece(to, sideAt(from), kindAt(from));
    clearSquare(from);

    if (from == HumanKingStart || from == HumanQueenRook) setCastleQueenSideRight(0);
    if (from == HumanKingStart || from == HumanKingRook) setCastleKingSideRight(0);
    // A rook taken in its corner takes the right with it, so that castling can
    // never bring back a captured rook.
    if (capture && to == HumanQueenRook) setCastleQueenSideRight(0);
    if (capture && to == HumanKingRook) setCastleKingSideRight(0);
}

int canCastleKingSide() {
    constexpr Square passage[] = {61, 62};
    if (castleKingSideRight() == 0) return 0;
    for (Square s : passage)
        if (sideAt(s) != NoSide) return 0;
    return passageIsSafe(passage, 2);
}

int canCastleQueenSide() {
    constexpr Square mustBeEmpty[] = {57, 58, 59};
    constexpr Square passage[] = {58, 59};
    if (castleQueenSideRight() == 0) return 0;
    for (Square s : mustBeEmpty)
        if (sideAt(s) != NoSide) return 0;
    return passageIsSafe(passage, 2);
}

}  // namespace osprey
