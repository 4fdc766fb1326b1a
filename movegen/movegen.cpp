// Pseudo-legal move generation: a walk over the precomputed move tables into
// a generation buffer, then a copy into the MoveList of the current depth,
// in generation order below depth 2 and in history order from depth 2 up.
#include "movegen/movegen.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "board/board.h"
#include "board/square.h"
#include "movegen/ordering.h"
#include "movegen/tables.h"

namespace osprey {

std::int32_t listFrom[DepthSlots][MaxMoves];
std::int32_t listTo[DepthSlots][MaxMoves];
std::int32_t listSpecial[DepthSlots][MaxMoves];
std::int32_t kingCaptured = 0;

namespace {

// No piece produces more than 27 moves (a queen on a centre square), so
// every placement of pieces fits in this buffer, the first move included.
// A MoveList holds at most MaxMoves - 1 moves before its end marker; a
// generation that finds more (only in positions no game reaches) keeps the
// first MaxMoves - 1 in generation order. The buffer is large enough that
// recording a move never needs a capacity test; the one clamp per generation
// is all the guard costs.
constexpr int MostMovesOfOnePiece = 27;
constexpr int GenCapacity = SquareCount * MostMovesOfOnePiece + 1;
constexpr int MoveListMostMoves = MaxMoves - 1;

std::int32_t genFrom[GenCapacity];
std::int32_t genTo[GenCapacity];
std::int32_t genSpecial[GenCapacity];

constexpr int FirstDepthWithOrdering = 2;

struct Generation {
    int n;
    Square firstFromSquare;
    Square firstToSquare;
};

inline void record(Generation& gen, Square from, Square to, int special) {
    assert(gen.n < GenCapacity);
    genFrom[gen.n] = from;
    genTo[gen.n] = to;
    genSpecial[gen.n] = special;
    if (kindAt(to) == King) kingCaptured = 1;
    if (from == gen.firstFromSquare && to == gen.firstToSquare) {
        // The first move found again: entry 0 takes its special value and
        // this slot is reused by the next move.
        genSpecial[0] = special;
    } else {
        ++gen.n;
    }
}

}  // namespace

// Bit s set when square s holds a king of either side. The comparisons run
// over the whole board at once (the compiler vectorises them); a
// multiplication then gathers each group of eight 0/1 bytes into eight bits.
std::uint64_t kingSquares() {
    constexpr int GroupSize = 8;
    constexpr std::uint64_t ByteGather = 0x0102040810204080ULL;  // byte i -> bit 56 + i
    constexpr int GatheredShift = 56;
    alignas(16) std::uint8_t isKing[SquareCount];
    for (Square s = 0; s < SquareCount; ++s) isKing[s] = board.pieceKind[s] == King ? 1 : 0;
    std::uint64_t kings = 0;
    for (int group = 0; group < SquareCount / GroupSize; ++group) {
        std::uint64_t bytes = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bytes, isKing + group * GroupSize, GroupSize);
        } else {
            for (int i = 0; i < GroupSize; ++i) {
                bytes |= std::uint64_t{isKing[group * GroupSize + i]} << (GroupSize * i);
            }
        }
        kings |= ((bytes * ByteGather) >> GatheredShift) << (group * GroupSize);
    }
    return kings;
}

namespace {

// True when a piece of attacker would, in a generation of attacker's moves,
// list a move onto square.
bool attackedFrom(Square square, Side attacker) {
    const auto attackerHolds = [attacker](Square s, PieceKind kind) {
        return sideAt(s) == attacker && kindAt(s) == kind;
    };
    for (int i = 0;; ++i) {
        const Square s = stepperTarget(KnightTable, square, i);
        if (s == ListEnd) break;
        if (attackerHolds(s, Knight)) return true;
    }
    for (int i = 0;; ++i) {
        const Square s = stepperTarget(KingTable, square, i);
        if (s == ListEnd) break;
        if (attackerHolds(s, King)) return true;
    }
    // Along each ray, the first piece met: an attacker's rook or queen on a
    // row or file, an attacker's bishop or queen on a diagonal.
    const auto sliderAttacks = [&](int table, PieceKind kind) {
        for (int ray = 0; sliderTarget(table, square, ray, 0) != ListEnd; ++ray) {
            for (int i = 0;; ++i) {
                const Square s = sliderTarget(table, square, ray, i);
                if (s == ListEnd) break;
                const Side occupant = sideAt(s);
                if (occupant == NoSide) continue;
                if (occupant == attacker && (kindAt(s) == kind || kindAt(s) == Queen)) return true;
                break;
            }
        }
        return false;
    };
    if (sliderAttacks(RookTable, Rook) || sliderAttacks(BishopTable, Bishop)) return true;
    const Side defender = otherSide(attacker);
    for (int i = 0; i < FirstPawnAdvanceEntry; ++i) {
        const Square s = pawnTarget(defender, square, i);
        if (s != OffBoard && attackerHolds(s, Pawn)) return true;
    }
    return false;
}

}  // namespace

void generateMoveList(int depth, Side side, Square enPassant, Square firstFromSquare,
                      Square firstToSquare) {
    generateMoveListOf(depth, side, enPassant, firstFromSquare, firstToSquare,
                       sideSquares(side != 0 ? EngineSide : HumanSide));
}

void generateMoveListOf(int depth, Side side, Square enPassant, Square firstFromSquare,
                        Square firstToSquare, std::uint64_t own) {
    assert(depth >= 0 && depth < DepthSlots);
    assert(enPassant < SquareCount);
    assert(firstFromSquare == NoSquare || (isOnBoard(firstFromSquare) && isOnBoard(firstToSquare)));
    kingCaptured = 0;
    const Side sideCode = side != 0 ? EngineSide : HumanSide;
    Generation gen{0, firstFromSquare, firstToSquare};
    const bool firstMoveGiven = firstFromSquare != NoSquare;
    if (firstMoveGiven) {
        genFrom[0] = firstFromSquare;
        genTo[0] = firstToSquare;
        genSpecial[0] = SpecialNone;
        gen.n = 1;
    }

    walkMoves(sideCode, enPassant, own, [&gen](Square from, Square to, int special) {
        record(gen, from, to, special);
        return false;
    });

    const int n = gen.n < MoveListMostMoves ? gen.n : MoveListMostMoves;
    assert(n < MaxMoves);
    std::int32_t* const outFrom = listFrom[depth];
    std::int32_t* const outTo = listTo[depth];
    if (depth < FirstDepthWithOrdering) {
        for (int k = 0; k < n; ++k) {
            outFrom[k] = genFrom[k];
            outTo[k] = genTo[k];
        }
    } else {
        std::int32_t* const outSpecial = listSpecial[depth];
        const std::int32_t* const order = orderMoves(genFrom, genTo, n, firstMoveGiven ? 1 : 0);
        for (int k = 0; k < n; ++k) {
            const std::int32_t i = order[k];
            outFrom[k] = genFrom[i];
            outTo[k] = genTo[i];
            outSpecial[k] = genSpecial[i];
        }
    }
    outFrom[n] = ListEnd;
}

int inCheckWithSquares(Side side, std::uint64_t kings, const std::uint64_t (&sides)[2]) {
    assert(kings == kingSquares());
    assert(sides[HumanSide] == sideSquares(HumanSide) && sides[EngineSide] == sideSquares(EngineSide));
    // As inCheck below, with the walks along the tables replaced by bit sets:
    // a stepper's squares holding the attacker's pieces, and the first
    // occupied square of each ray (the lowest on a ray that climbs, the
    // highest on one that falls).
    const Side sideCode = side != 0 ? EngineSide : HumanSide;
    const Side attacker = otherSide(sideCode);
    const std::uint64_t theirs = sides[attacker];
    const std::uint64_t occupied = sides[HumanSide] | sides[EngineSide];
    const auto stepperAttacks = [theirs](int table, Square square, PieceKind kind) {
        for (std::uint64_t m = stepperSquares[table][square] & theirs; m != 0; m &= m - 1) {
            if (kindAt(std::countr_zero(m)) == kind) return true;
        }
        return false;
    };
    const auto sliderAttacks = [theirs, occupied](int table, Square square, PieceKind kind) {
        for (int ray = 0;; ++ray) {
            const Square first = sliderTarget(table, square, ray, 0);
            if (first == ListEnd) return false;
            const std::uint64_t blockers = raySquares[table][square][ray] & occupied;
            if (blockers == 0) continue;
            const Square s = first > square ? std::countr_zero(blockers) : LastSquare - std::countl_zero(blockers);
            if (((theirs >> s) & 1) != 0 && (kindAt(s) == kind || kindAt(s) == Queen)) return true;
        }
    };
    for (; kings != 0; kings &= kings - 1) {
        const Square king = std::countr_zero(kings);
        if (sideAt(king) != sideCode) continue;
        if (stepperAttacks(KnightTable, king, Knight) || stepperAttacks(KingTable, king, King) ||
            sliderAttacks(RookTable, king, Rook) || sliderAttacks(BishopTable, king, Bishop))
            return 1;
        for (int i = 0; i < FirstPawnAdvanceEntry; ++i) {
            const Square s = pawnTarget(sideCode, king, i);
            if (s != OffBoard && sideAt(s) == attacker && kindAt(s) == Pawn) return 1;
        }
    }
    return 0;
}

int inCheck(Side side) {
    // The answer a generation of the other side's moves would give (a move of
    // it lands on a king of side), found by looking outward from each king:
    // stepper and slider tables are symmetric, and a pawn of the other side
    // attacks the king exactly from the squares onto which a pawn of side,
    // standing on the king's square, would capture. No en passant capture
    // ever takes a king.
    const Side sideCode = side != 0 ? EngineSide : HumanSide;
    const Side attacker = otherSide(sideCode);
    for (std::uint64_t kings = kingSquares(); kings != 0; kings &= kings - 1) {
        const Square king = std::countr_zero(kings);
        if (sideAt(king) == sideCode && attackedFrom(king, attacker)) return 1;
    }
    return 0;
}

}  // namespace osprey
