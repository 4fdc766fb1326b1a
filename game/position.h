// A position in real coordinates, as the GUI and the FEN see it: squares
// a8 = 0 .. h1 = 63, colours white and black, both sides' castling rights,
// the side to move and the move counters. The game record keeps positions in
// this form and lays them out on the Board for the engine.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace osprey {

using Colour = std::int32_t;
constexpr Colour White = 0;
constexpr Colour Black = 1;
constexpr Colour NoColour = -1;
constexpr Colour otherColour(Colour c) { return c == White ? Black : White; }

// Castling rights, one bit each.
constexpr int WhiteKingSide = 1;
constexpr int WhiteQueenSide = 2;
constexpr int BlackKingSide = 4;
constexpr int BlackQueenSide = 8;

struct Position {
    std::int8_t kind[SquareCount];    // PieceKind, Empty for none
    std::int8_t colour[SquareCount];  // White, Black or NoColour
    Colour toMove;
    std::int32_t castling;            // the bits above
    Square enPassant;                 // the square passed over by a double step, or NoSquare
    std::int32_t halfmoveClock;
    std::int32_t fullmoveNumber;
};

// A move in real coordinates. promotion is the piece a pawn becomes on the
// last rank (Empty: a queen); a castling move is the king's two-square move.
struct GameMove {
    Square from;
    Square to;
    PieceKind promotion;
};

Position startPosition();

// The castling right that a king of colour c has on the given side.
constexpr int castlingRight(Colour c, bool kingSide) {
    return c == White ? (kingSide ? WhiteKingSide : WhiteQueenSide)
                      : (kingSide ? BlackKingSide : BlackQueenSide);
}

// Whether move is a king's castling move (two files along its home rank).
bool isCastlingMove(const Position& p, GameMove move);
// Whether move takes a pawn en passant.
bool isEnPassantCapture(const Position& p, GameMove move);

// Plays move on p by the rules of chess without checking it: captures, en
// passant, castling (the rook moves too), promotion, the rights, the en
// passant square, the counters and the side to move.
void applyMove(Position& p, GameMove move);

// Square of the king of colour c, or NoSquare.
Square kingSquare(const Position& p, Colour c);

}  // namespace osprey
