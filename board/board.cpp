/*
 * Owns the one global Board and the three tables indexed by piece kind, fills those tables, checks
 * that the Board's values are in range and agree, and lays out the start position. The tables must
 * be filled before any lookup by kind; setUpBoard rewrites all 64 squares and the en passant
 * square only.
 */
#include "board/board.h"

namespace osprey {

Board board = {{}, {}, NoSquare, 0, 0, 0, NoSquare, NoSquare};

std::int32_t moveClass[KindCount];
std::int32_t moveTableIndex[KindCount];
std::int32_t pieceValue[KindCount];

namespace {

constexpr int PawnRowsEngine = 16;  // squares 0..15 hold the engine's start pieces
constexpr int HumanStart = 48;      // squares 48..63 hold the human's
constexpr PieceKind BackRow[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};

// The rows a double step passes over: the engine's pawns pass row 2, the
// human's row 5.
constexpr int EngineEnPassantRow = 2;
constexpr int HumanEnPassantRow = 5;

bool isFlag(std::int32_t v) { return v == 0 || v == 1; }
bool isSquareOrNone(Square s) { return s == NoSquare || isOnBoard(s); }

}  // namespace

void fillPieceKindTables() {
    constexpr std::int32_t classes[KindCount] = {0, MoveClassPawn, MoveClassStepper, MoveClassSlider,
                                                 MoveClassSlider, MoveClassSlider, MoveClassStepper};
    // The index within the piece's move class: among steppers the knight uses table 1 and the king
    // table 0, among sliders the rook 0, the bishop 1 and the queen 2.
    constexpr std::int32_t tables[KindCount] = {0, 0, 1, 1, 0, 2, 0};
    constexpr std::int32_t values[KindCount] = {0, 10, 30, 36, 56, 105, 3000};
    for (int k = 0; k < KindCount; ++k) {
        moveClass[k] = classes[k];
        moveTableIndex[k] = tables[k];
        pieceValue[k] = values[k];
    }
}

bool boardIsConsistent() {
    for (Square s = 0; s < SquareCount; ++s) {
        if (!squareIsConsistent(s)) return false;
    }
    const Square ep = board.enPassantSquare;
    if (ep != NoSquare &&
        !(isOnBoard(ep) && (rowOf(ep) == EngineEnPassantRow || rowOf(ep) == HumanEnPassantRow))) {
        return false;
    }
    return isFlag(board.castleKingSide) && isFlag(board.castleQueenSide) &&
           isFlag(board.humanIsBlack) && isSquareOrNone(board.engineMoveFrom) &&
           isSquareOrNone(board.engineMoveTo);
}

void setUpBoard() {
    clearEnPassantSquare();
    for (Square s = 0; s < SquareCount; ++s) {
        clearSquare(s);
        // Rows 0..1 and 6..7 all get pawns first; the loop below changes only the kind on rows 0
        // and 7, keeping the side set here.
        if (s < PawnRowsEngine) putPiece(s, EngineSide, Pawn);
        if (s >= HumanStart) putPiece(s, HumanSide, Pawn);
    }
    for (int file = 0; file < RowWidth; ++file) {
        // File 4 puts the engine's king on square 4 and the human's on squareAt(7, 4) = 60, which
        // is HumanKingStart.
        setKindAt(file, BackRow[file]);
        setKindAt(squareAt(RowWidth - 1, file), BackRow[file]);
    }
}

}  // namespace osprey
