// The transposition table. It has two halves, one per side to move (the
// hash has no side-to-move key), and one slot per hash with no chaining: a
// store always overwrites. The opening book lives in the same slots of the
// engine's half as entries of depth 0 (see hash/bookprobe.h).
#pragma once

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

// The slot that (side, hash) uses, and whether it holds that position.
inline TranspositionEntry& tableSlot(Side side, PositionHash hash) {
    return TranspositionTable[side != 0 ? 1 : 0][hash % TableEntries];
}
bool slotHolds(const TranspositionEntry& entry, PositionHash hash);

// Asks the processor to start loading the slot that a later probe or store of
// (side, hash) will use.
inline void prefetchEntry(Side side, PositionHash hash) { __builtin_prefetch(&tableSlot(side, hash)); }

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

// Zeroes both halves (tools and tests only; the engine never clears it).
void clearTranspositionTable();

}  // namespace osprey
