/*
 * Holds the rules of chess in real coordinates, apart from the engine's Board: the start position,
 * and playing a move on a Position through small helpers that move pieces, strip castling rights
 * by corner or by king move, and keep the counters. applyMove asks isCastlingMove and
 * isEnPassantCapture before the piece moves, because both read the from square and the en passant
 * state as they stood before the move.
 */
#include "game/position.h"

#include <initializer_list>

#include "board/square.h"

namespace osprey {

namespace {

constexpr PieceKind BackRank[RowWidth] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
// With a8 as square 0, row 7 holds rank 1, white's home.
constexpr int WhiteHomeRow = 7;
constexpr int BlackHomeRow = 0;
constexpr int KingFile = 4;
constexpr int KingSideRookFile = 7;
constexpr int QueenSideRookFile = 0;
constexpr int KingSideRookLandingFile = 5;
constexpr int QueenSideRookLandingFile = 3;

int homeRow(Colour c) { return c == White ? WhiteHomeRow : BlackHomeRow; }

void clearAt(Position& p, Square s) {
    p.kind[s] = Empty;
    p.colour[s] = NoColour;
}

void moveAt(Position& p, Square from, Square to) {
    p.kind[to] = p.kind[from];
    p.colour[to] = p.colour[from];
    clearAt(p, from);
}

// A move from or onto a corner takes that corner's right away.
void dropRightsAt(Position& p, Square s) {
    for (Colour c : {White, Black}) {
        // Both colours are tested, so capturing onto an opponent's corner, such as the rook on h8,
        // removes that opponent's right too.
        if (s == squareAt(homeRow(c), KingSideRookFile)) p.castling &= ~castlingRight(c, true);
        if (s == squareAt(homeRow(c), QueenSideRookFile)) p.castling &= ~castlingRight(c, false);
    }
}

}  // namespace

Position startPosition() {
    Position p{};
    for (Square s = 0; s < SquareCount; ++s) clearAt(p, s);
    for (int file = 0; file < RowWidth; ++file) {
        p.kind[squareAt(0, file)] = static_cast<std::int8_t>(BackRank[file]);
        p.colour[squareAt(0, file)] = Black;
        p.kind[squareAt(1, file)] = Pawn;
        p.colour[squareAt(1, file)] = Black;
        p.kind[squareAt(6, file)] = Pawn;
        p.colour[squareAt(6, file)] = White;
        p.kind[squareAt(7, file)] = static_cast<std::int8_t>(BackRank[file]);
        p.colour[squareAt(7, file)] = White;
    }
    p.toMove = White;
    p.castling = WhiteKingSide | WhiteQueenSide | BlackKingSide | BlackQueenSide;
    p.enPassant = NoSquare;
    p.halfmoveClock = 0;
    p.fullmoveNumber = 1;
    return p;
}

bool isCastlingMove(const Position& p, GameMove move) {
    if (p.kind[move.from] != King) return false;
    const int row = homeRow(p.colour[move.from]);
    // Only the king's two-file step from its home e-file square counts; rights and obstacles are
    // left to the caller.
    return move.from == squareAt(row, KingFile) &&
           (move.to == squareAt(row, KingFile + 2) || move.to == squareAt(row, KingFile - 2));
}

bool isEnPassantCapture(const Position& p, GameMove move) {
    return p.kind[move.from] == Pawn && move.to == p.enPassant && p.kind[move.to] == Empty &&
           fileOf(move.from) != fileOf(move.to);
}

void applyMove(Position& p, GameMove move) {
    const Colour mover = p.colour[move.from];
    const bool pawn = p.kind[move.from] == Pawn;
    // An en passant capture lands on an empty square, so capture stays false for it; the pawn flag
    // still resets the clock.
    const bool capture = p.kind[move.to] != Empty;

    if (isCastlingMove(p, move)) {
        const int row = homeRow(mover);
        const bool kingSide = move.to > move.from;
        moveAt(p, squareAt(row, kingSide ? KingSideRookFile : QueenSideRookFile),
               squareAt(row, kingSide ? KingSideRookLandingFile : QueenSideRookLandingFile));
    }
    if (isEnPassantCapture(p, move)) {
        // The captured pawn stands beside the mover, one row behind the landing square.
        clearAt(p, move.to + (mover == White ? RowStep : -RowStep));
    }

    // The midpoint of from and to, e3 for e2e4; it is kept only when the move is a pawn's two-row
    // step.
    const Square passed = (move.from + move.to) / 2;
    const bool doubleStep = pawn && (move.to - move.from == 2 * RowStep || move.from - move.to == 2 * RowStep);
    moveAt(p, move.from, move.to);
    if (pawn && isLastRow(move.to)) {
        p.kind[move.to] = static_cast<std::int8_t>(move.promotion == Empty ? Queen : move.promotion);
    }
    p.enPassant = doubleStep ? passed : NoSquare;

    // This is tested after the move, so it fires for every king move, castling included, and drops
    // both of the mover's rights.
    if (p.kind[move.to] == King) p.castling &= ~(castlingRight(mover, true) | castlingRight(mover, false));
    dropRightsAt(p, move.from);
    dropRightsAt(p, move.to);

    p.halfmoveClock = pawn || capture ? 0 : p.halfmoveClock + 1;
    // The move number grows after black's move, as in FEN.
    if (mover == Black) ++p.fullmoveNumber;
    p.toMove = otherColour(mover);
}

Square kingSquare(const Position& p, Colour c) {
    for (Square s = 0; s < SquareCount; ++s) {
        if (p.kind[s] == King && p.colour[s] == c) return s;
    }
    return NoSquare;
}

}  // namespace osprey
