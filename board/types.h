// The engine's vocabulary: squares, piece kinds, sides and the marker values
// that every subsystem shares. Squares run 0..63 with a8 = 0 and h1 = 63
// (8 x row + file, row 0 being rank 8); -1 means "no square" everywhere.
#pragma once

#include <cstdint>

namespace osprey {

using Square = std::int32_t;
using PieceKind = std::int32_t;
using Side = std::int32_t;
using PositionHash = std::uint64_t;

constexpr int SquareCount = 64;
constexpr Square NoSquare = -1;
constexpr Square OffBoard = 64;  // a pawn's capture slot that leaves the board
constexpr int ListEnd = -1;      // ends every move table list and MoveList

constexpr PieceKind Empty = 0;
constexpr PieceKind Pawn = 1;
constexpr PieceKind Knight = 2;
constexpr PieceKind Bishop = 3;
constexpr PieceKind Rook = 4;
constexpr PieceKind Queen = 5;
constexpr PieceKind King = 6;
constexpr int KindCount = 7;  // Empty .. King

constexpr Side NoSide = -1;
constexpr Side HumanSide = 0;   // always side 0, whatever colour it plays
constexpr Side EngineSide = 1;  // always side 1; the root of every search

// The search indexes its per-depth arrays by remaining depth 0..19 and never
// searches deeper than 18, so slot depth + 1 always exists.
constexpr int DepthSlots = 20;
constexpr int MaxSearchDepth = 18;
constexpr int MaxMoves = 300;  // capacity of one MoveList, end marker included

// Returned by a search that the clock stopped and by a table probe that has
// no answer; outside every search window.
constexpr int AbandonedScore = -100000;

constexpr int otherSide(Side side) { return side == 0 ? 1 : 0; }

}  // namespace osprey
