/*
 * Stores and looks up search results in the one slot tableSlot picks for each position, where
 * matching both stored 32-bit halves shows that the slot holds the position asked for. A store
 * overwrites whatever the slot held. A probe turns a stored bound into a cutoff score, or else
 * hands back only the stored move as a hint for move ordering.
 */
#include "hash/table.h"

namespace osprey {

alignas(CacheLineBytes) TranspositionEntry TranspositionTable[2][TableEntries];

namespace {

constexpr int HalfHashBits = 32;  // an entry keeps the hash as two 32-bit halves

std::int32_t lowHalf(PositionHash hash) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash));
}
std::int32_t highHalf(PositionHash hash) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash >> HalfHashBits));
}

}  // namespace

bool slotHolds(const TranspositionEntry& entry, PositionHash hash) {
    return entry.hashLow == lowHalf(hash) && entry.hashHigh == highHalf(hash);
}

void storeEntry(Side side, PositionHash hash, int depth, int score, int bound, Square from,
                Square to) {
    // A score beyond ±MaxStoredScore (say 1601) is dropped without touching the slot, so the entry
    // already there stays.
    if (score < -MaxStoredScore || score > MaxStoredScore) return;
    TranspositionEntry& entry = tableSlot(side, hash);
    entry.hashLow = lowHalf(hash);
    entry.hashHigh = highHalf(hash);
    entry.score = score;
    entry.depth = static_cast<std::int8_t>(depth);
    entry.bound = static_cast<std::int8_t>(bound);
    entry.from = static_cast<std::int8_t>(from);
    entry.to = static_cast<std::int8_t>(to);
}

ProbeResult probeEntry(Side side, PositionHash hash, int depth, int alpha, int beta, int rootDepth) {
    const TranspositionEntry& entry = tableSlot(side, hash);
    if (!slotHolds(entry, hash)) return {AbandonedScore, NoSquare, NoSquare};
    if (entry.depth >= depth) {
        // An exact score is never taken at the root: the root must search to
        // choose a move.
        if (entry.bound == boundExact && depth != rootDepth) return {entry.score, NoSquare, NoSquare};
        // An upper bound at or below alpha proves a fail-low, which is reported as alpha itself;
        // the same holds for a lower bound and beta.
        if (entry.bound == boundUpper && entry.score <= alpha) return {alpha, NoSquare, NoSquare};
        if (entry.bound == boundLower && entry.score >= beta) return {beta, NoSquare, NoSquare};
    }
    // A shallower entry, or one whose bound decides nothing, still gives its move to try first.
    return {AbandonedScore, entry.from, entry.to};
}

ProbeResult storedEntry(Side side, PositionHash hash) {
    const TranspositionEntry& entry = tableSlot(side, hash);
    if (!slotHolds(entry, hash)) return {AbandonedScore, NoSquare, NoSquare};
    return {entry.score, entry.from, entry.to};
}

void clearTranspositionTable() {
    for (auto& half : TranspositionTable) {
        for (TranspositionEntry& entry : half) entry = TranspositionEntry{};
    }
}

}  // namespace osprey
