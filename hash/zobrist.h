// Zobrist keys and the transposition table. The table has two halves, one
// per side to move (the hash has no side-to-move key), and one slot per hash
// with no chaining: a store always overwrites. The opening book lives in the
// same slots of the engine's half as entries of depth 0.
#pragma once

#include <cassert>
#include <cstddef>

#include "board/types.h"

namespace osprey {

constexpr std::uint32_t TableEntries = 848574;
constexpr int MaxStoredScore = 1600;  // mate and king-capture scores are never stored

// The bound kinds of a stored score.
constexpr int boundExact = 0;
constexpr int boundUpper = 1;  // the true score is at most the stored one
constexpr int boundLower = 2;  // the true score is at least the stored one

// Sixteen bytes, so that an entry never straddles two cache lines: a probe
// touches one line. Depths (at most MaxSearchDepth), bounds, book line numbers
// and squares (-1 for none) all fit in a byte.
struct TranspositionEntry {
    std::int32_t hashLow;
    std::int32_t hashHigh;
    std::int32_t score;  // the pass count for a book entry
    std::int8_t depth;   // 0 for a book entry
    std::int8_t bound;   // the book line number for a book entry
    std::int8_t from;
    std::int8_t to;
};
static_assert(sizeof(TranspositionEntry) == 16, "one entry, one quarter of a cache line");
static_assert(MaxSearchDepth <= INT8_MAX, "a depth fits its byte");

constexpr std::size_t CacheLineBytes = 64;
alignas(CacheLineBytes) extern TranspositionEntry TranspositionTable[2][TableEntries];

extern PositionHash pieceKeys[2][6][SquareCount];
extern PositionHash enPassantKeys[SquareCount];

// Written by a book probe in BookProbeMove mode; NoBookMove in bookMoveFrom
// means no book move.
extern std::int32_t bookMoveFrom;
extern std::int32_t bookMoveTo;

// Seeds the generator from the clock, then draws every key.
void initZobrist();
// Seeds the generator with seed, then draws every key (tools and tests).
void initZobristWithSeed(int seed);
PositionHash random63();

inline PositionHash pieceKey(Side side, PieceKind kind, Square square) {
    assert(kind >= Pawn && kind <= King && square >= 0 && square < SquareCount);
    return pieceKeys[side != 0 ? 1 : 0][kind - 1][square];
}
inline PositionHash enPassantKey(Square square) {
    assert(square >= 0 && square < SquareCount);
    return enPassantKeys[square];
}

// The hash of the Board computed from scratch, with its en passant square.
PositionHash boardHash();

// Asks the processor to start loading the slot that a later probe or store of
// (side, hash) will use.
inline void prefetchEntry(Side side, PositionHash hash) {
    __builtin_prefetch(&TranspositionTable[side != 0 ? 1 : 0][hash % TableEntries]);
}

void storeEntry(Side side, PositionHash hash, int depth, int score, int bound, Square from,
                Square to);
// What a probe hands back: a score, or AbandonedScore when the table gives no
// answer; then the stored move (the move to try first) when the position is
// in the table, else NoSquare twice.
struct ProbeResult {
    int score;
    Square moveFrom;
    Square moveTo;
};
ProbeResult probeEntry(Side side, PositionHash hash, int depth, int alpha, int beta, int rootDepth);

// The stored score and move of the position, whatever its depth and bound
// (AbandonedScore and no move when the slot holds another position).
ProbeResult storedEntry(Side side, PositionHash hash);

// The modes of probeBook.
constexpr int BookProbeAddPass = -1;  // count one more pass, return the new count
constexpr int BookProbeCount = 0;     // return the count
constexpr int BookProbeMove = 1;      // set the book move, return the line number
constexpr int NotInBook = -1;
constexpr Square NoBookMove = 0;      // bookMoveFrom when the probe set no move
// NotInBook when hash is not a book position.
int probeBook(PositionHash hash, int mode);

// Zeroes both halves (tools and tests only; the engine never clears it).
void clearTranspositionTable();

}  // namespace osprey
