#include "hash/zobrist.h"

#include <cstdlib>

#include "board/board.h"
#include "hash/timecontrol.h"

namespace osprey {

alignas(CacheLineBytes) TranspositionEntry TranspositionTable[2][TableEntries];
PositionHash pieceKeys[2][6][SquareCount];
PositionHash enPassantKeys[SquareCount];
std::int32_t bookMoveFrom;
std::int32_t bookMoveTo;

namespace {

constexpr int KeyBits = 63;        // bit 63 of every key stays 0
constexpr int HalfHashBits = 32;   // an entry keeps the hash as two 32-bit halves
constexpr int SeedModulus = 1001;  // the clock seeds one of 2001 sequences
constexpr int BookDepth = 0;

TranspositionEntry& slotOf(Side side, PositionHash hash) {
    return TranspositionTable[side != 0 ? 1 : 0][hash % TableEntries];
}

std::int32_t lowHalf(PositionHash hash) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash));
}
std::int32_t highHalf(PositionHash hash) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash >> HalfHashBits));
}

bool holds(const TranspositionEntry& entry, PositionHash hash) {
    return entry.hashLow == lowHalf(hash) && entry.hashHigh == highHalf(hash);
}

void drawKeys() {
    // The drawing order fixes which key each seed gives: side, then kind,
    // then square, then the en passant keys.
    for (Side side = HumanSide; side <= EngineSide; ++side) {
        for (PieceKind kind = Pawn; kind <= King; ++kind) {
            for (Square s = 0; s < SquareCount; ++s) pieceKeys[side][kind - 1][s] = random63();
        }
    }
    for (Square s = 0; s < SquareCount; ++s) enPassantKeys[s] = random63();
}

}  // namespace

PositionHash random63() {
    PositionHash value = 0;
    for (int bit = 0; bit < KeyBits; ++bit) {
        value = (value << 1) + static_cast<PositionHash>(std::rand() % 2);
    }
    return value;
}

void initZobristWithSeed(int seed) {
    // A negative seed reaches srand as its unsigned counterpart.
    std::srand(static_cast<unsigned>(seed));
    drawKeys();
}

void initZobrist() {
    // The clock is a wrapped 32-bit count, so the remainder keeps its sign:
    // the seed is one of -1000 .. 1000.
    initZobristWithSeed(static_cast<int>(clockMs() % SeedModulus));
}

PositionHash boardHash() {
    PositionHash hash = 0;
    for (Square s = 0; s < SquareCount; ++s) {
        if (kindAt(s) != Empty) hash ^= pieceKey(sideAt(s), kindAt(s), s);
    }
    if (enPassantSquare() > NoSquare) hash ^= enPassantKey(enPassantSquare());
    return hash;
}

void storeEntry(Side side, PositionHash hash, int depth, int score, int bound, Square from,
                Square to) {
    if (score < -MaxStoredScore || score > MaxStoredScore) return;
    TranspositionEntry& entry = slotOf(side, hash);
    entry.hashLow = lowHalf(hash);
    entry.hashHigh = highHalf(hash);
    entry.score = score;
    entry.depth = static_cast<std::int8_t>(depth);
    entry.bound = static_cast<std::int8_t>(bound);
    entry.from = static_cast<std::int8_t>(from);
    entry.to = static_cast<std::int8_t>(to);
}

ProbeResult probeEntry(Side side, PositionHash hash, int depth, int alpha, int beta, int rootDepth) {
    const TranspositionEntry& entry = slotOf(side, hash);
    if (!holds(entry, hash)) return {AbandonedScore, NoSquare, NoSquare};
    if (entry.depth >= depth) {
        // An exact score is never taken at the root: the root must search to
        // choose a move.
        if (entry.bound == boundExact && depth != rootDepth) return {entry.score, NoSquare, NoSquare};
        if (entry.bound == boundUpper && entry.score <= alpha) return {alpha, NoSquare, NoSquare};
        if (entry.bound == boundLower && entry.score >= beta) return {beta, NoSquare, NoSquare};
    }
    return {AbandonedScore, entry.from, entry.to};
}

ProbeResult storedEntry(Side side, PositionHash hash) {
    const TranspositionEntry& entry = slotOf(side, hash);
    if (!holds(entry, hash)) return {AbandonedScore, NoSquare, NoSquare};
    return {entry.score, entry.from, entry.to};
}

int probeBook(PositionHash hash, int mode) {
    TranspositionEntry& entry = slotOf(EngineSide, hash);
    if (!holds(entry, hash) || entry.score == 0 || entry.depth != BookDepth) return NotInBook;
    if (mode == BookProbeAddPass) ++entry.score;
    if (mode == BookProbeMove) {
        bookMoveFrom = entry.from;
        bookMoveTo = entry.to;
        return entry.bound;  // the book line number
    }
    return entry.score;
}

void clearTranspositionTable() {
    for (auto& half : TranspositionTable) {
        for (TranspositionEntry& entry : half) entry = TranspositionEntry{};
    }
}

}  // namespace osprey
