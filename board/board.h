// The one Board of the game: what stands on each square, the en passant
// square, the human's castling rights, the orientation and the engine's chosen
// move. The human is always side 0 (pawns toward row 0), the engine side 1.
// The search makes and unmakes its moves on these same arrays.
#pragma once

#include <cassert>

#include "board/square.h"
#include "board/types.h"

namespace osprey {

struct Board {
    std::int32_t pieceKind[SquareCount];  // PieceKind of each square, 0 = empty
    std::int32_t pieceSide[SquareCount];  // Side of each square, -1 = empty
    Square enPassantSquare;               // square passed over by the last double step
    std::int32_t castleKingSide;          // the human's right to castle king side
    std::int32_t castleQueenSide;         // and queen side
    std::int32_t humanIsBlack;            // 1: the real board is this one upside down
    Square engineMoveFrom;                // the engine's chosen move, -1 for none
    Square engineMoveTo;
};

extern Board board;

// The human's castling squares on the Board (e1 and its rooks when the human
// plays white; the same squares hold e8 and its rooks when it plays black).
constexpr Square HumanKingStart = 60;
constexpr Square KingSideKingTo = 62;
constexpr Square QueenSideKingTo = 58;
constexpr Square KingSideRookFrom = 63;
constexpr Square KingSideRookTo = 61;
constexpr Square QueenSideRookFrom = 56;
constexpr Square QueenSideRookTo = 59;

// Piece-kind tables, indexed by PieceKind; filled by every new game.
// moveClass: 0 stepper, 1 slider, 2 pawn. moveTableIndex: the table inside
// that family. pieceValue: material in tenths of a pawn.
extern std::int32_t moveClass[KindCount];
extern std::int32_t moveTableIndex[KindCount];
extern std::int32_t pieceValue[KindCount];

constexpr int MoveClassStepper = 0;
constexpr int MoveClassSlider = 1;
constexpr int MoveClassPawn = 2;

constexpr bool isPieceKind(PieceKind k) { return k >= Empty && k <= King; }
constexpr bool isPiece(PieceKind k) { return k >= Pawn && k <= King; }
constexpr bool isSide(Side side) { return side == HumanSide || side == EngineSide; }

inline PieceKind kindAt(Square s) {
    assert(isOnBoard(s));
    return board.pieceKind[s];
}
inline Side sideAt(Square s) {
    assert(isOnBoard(s));
    return board.pieceSide[s];
}
inline void setKindAt(Square s, PieceKind k) {
    assert(isOnBoard(s) && isPieceKind(k));
    board.pieceKind[s] = k;
}
inline void setSideAt(Square s, Side side) {
    assert(isOnBoard(s) && (side == NoSide || isSide(side)));
    board.pieceSide[s] = side;
}
inline void clearSquare(Square s) {
    assert(isOnBoard(s));
    board.pieceKind[s] = Empty;
    board.pieceSide[s] = NoSide;
}
inline void putPiece(Square s, Side side, PieceKind k) {
    assert(isOnBoard(s) && isSide(side) && isPieceKind(k));
    board.pieceKind[s] = k;
    board.pieceSide[s] = side;
}

inline Square enPassantSquare() { return board.enPassantSquare; }
inline void setEnPassantSquare(Square s) { board.enPassantSquare = s; }
inline void clearEnPassantSquare() { board.enPassantSquare = NoSquare; }

inline int castleKingSideRight() { return board.castleKingSide; }
inline int castleQueenSideRight() { return board.castleQueenSide; }
inline void setCastleKingSideRight(int v) { board.castleKingSide = v; }
inline void setCastleQueenSideRight(int v) { board.castleQueenSide = v; }

inline int humanIsBlack() { return board.humanIsBlack; }
inline void setHumanIsBlack(int v) { board.humanIsBlack = v; }

inline Square engineMoveFrom() { return board.engineMoveFrom; }
inline Square engineMoveTo() { return board.engineMoveTo; }
inline void setEngineMove(Square from, Square to) {
    board.engineMoveFrom = from;
    board.engineMoveTo = to;
}

inline int moveClassAt(Square s) { return moveClass[kindAt(s)]; }
inline int moveTableIndexAt(Square s) { return moveTableIndex[kindAt(s)]; }
inline int pieceValueAt(Square s) { return pieceValue[kindAt(s)]; }
inline int valueOfKind(PieceKind k) {
    assert(isPieceKind(k));
    return pieceValue[k];
}

// Fills moveClass, moveTableIndex and pieceValue (the first step of a new game).
void fillPieceKindTables();

// The start position with no en passant square; castling rights untouched.
void setUpBoard();

// true when the Board holds only values that the tables can be indexed by
// and that agree with each other: every square's kind 0..6 and side -1..1,
// empty exactly where there is no side; the en passant square none or on
// the row a double step passes over; the castling rights and the
// orientation 0 or 1; the engine's move none or on the board. Tests call it
// after moves; debug builds assert it after every game move and search.
bool boardIsConsistent();
// The square's part of that check: kind 0..6, side -1..1, empty exactly
// where there is no side. Debug builds assert it on the squares every move
// made or taken back in the search touches (the whole check there would
// slow a debug search several times over).
inline bool squareIsConsistent(Square s) {
    if (!isOnBoard(s)) return false;
    const PieceKind kind = board.pieceKind[s];
    const Side side = board.pieceSide[s];
    return isPieceKind(kind) && (side == NoSide || isSide(side)) && (kind == Empty) == (side == NoSide);
}

}  // namespace osprey
