#include "search/makemove.h"

#include <cassert>

#include "board/board.h"
#include "eval/eval.h"
#include "hash/zobrist.h"
#include "hash/table.h"
#include "movegen/movegen.h"
#include "search/frame.h"

namespace osprey {

std::uint64_t nodeCount;
std::uint64_t nullMoveCount;

namespace {

constexpr int NothingCaptured = -1;
constexpr int LastPly = 1;  // below depth 2 the board is not touched

// The hash of the position after the move at depth d, computed on the board
// before it.
PositionHash hashAfterMove(int d, Square from, Square to, int special) {
    const Side mover = sideAt(from) == EngineSide ? EngineSide : HumanSide;
    const PieceKind kind = kindAt(from);
    const PieceKind moved = special == SpecialPromotion ? Queen : kind;
    PositionHash hash = nodeHash[d] ^ pieceKey(mover, kind, from) ^ pieceKey(mover, moved, to);
    if (sideAt(to) != NoSide) hash ^= pieceKey(otherSide(mover), kindAt(to), to);
    if (special > SpecialPromotion) hash ^= enPassantKey(special);
    if (special < 0) hash ^= pieceKey(mover, Pawn, to) ^ pieceKey(mover, Pawn, -special);
    if (nodeEnPassant[d] > NoSquare) hash ^= enPassantKey(nodeEnPassant[d]);
    return hash;
}

}  // namespace

namespace {

// The slot and cursor that a move of the current depth indexes by.
[[maybe_unused]] bool cursorInRange(int d) {
    return d >= 1 && d < DepthSlots && moveCursor[d] >= 0 && moveCursor[d] < MaxMoves;
}

}  // namespace

int currentFrom() {
    assert(cursorInRange(currentDepth));
    return listFrom[currentDepth][moveCursor[currentDepth]];
}
int currentTo() {
    assert(cursorInRange(currentDepth));
    return listTo[currentDepth][moveCursor[currentDepth]];
}
int currentSpecial() {
    assert(cursorInRange(currentDepth));
    return listSpecial[currentDepth][moveCursor[currentDepth]];
}

int makeMove() {
    const int d = currentDepth;
    assert(cursorInRange(d));
    const int cursor = moveCursor[d];
    const Square from = listFrom[d][cursor];
    if (from == ListEnd) return 0;
    const Square to = listTo[d][cursor];
    assert(isOnBoard(from) && isOnBoard(to) && kindAt(from) != Empty);
    const int special = listSpecial[d][cursor];
    ++nodeCount;

    std::int32_t* const kinds = board.pieceKind;
    std::int32_t* const sides = board.pieceSide;
    const Side mover = sides[from] == EngineSide ? EngineSide : HumanSide;
    const PieceKind kind = kinds[from];

    // The child's score, from the mover's view, on the unchanged board.
    capturedKind[d] = sides[to] == NoSide ? NothingCaptured : kinds[to];
    nodeScore[d - 1] = scoreAfterMove(nodeScore[d], from, to, special);
    if (d <= LastPly) return 1;

    // The child's hash first, so that its table slot is on its way while
    // the board changes; the next move's slot too, which has this child's
    // whole subtree to arrive in.
    const PositionHash hash = hashAfterMove(d, from, to, special);
    nodeHash[d - 1] = hash;
    const Side child = otherSide(mover);
    prefetchEntry(child, hash);
    const int next = cursor + 1;
    if (listFrom[d][next] != ListEnd) {
        prefetchEntry(child, hashAfterMove(d, listFrom[d][next], listTo[d][next], listSpecial[d][next]));
    }
    const PieceKind moved = special == SpecialPromotion ? Queen : kind;

    // A double step leaves its passed square, an en passant capture minus
    // its landing square; everything else leaves none.
    nodeEnPassant[d - 1] = special > SpecialPromotion || special < 0 ? special : NoSquare;

    // A king leaves from and lands on to; a captured king leaves to.
    std::uint64_t kings = nodeKings[d];
    if (kind == King || capturedKind[d] == King) {
        kings &= ~(std::uint64_t{1} << from) & ~(std::uint64_t{1} << to);
        if (moved == King) kings |= std::uint64_t{1} << to;
    }
    nodeKings[d - 1] = kings;

    // The mover leaves from and lands on to (behind it for en passant); the
    // other side loses what stood where the mover's piece ends.
    const std::uint64_t fromBit = std::uint64_t{1} << from;
    const std::uint64_t toBit = std::uint64_t{1} << to;
    std::uint64_t own = (nodeSides[d][mover] & ~fromBit) | toBit;
    std::uint64_t theirs = nodeSides[d][child] & ~toBit;
    if (special < 0) {
        const std::uint64_t landingBit = std::uint64_t{1} << -special;
        own = (own & ~toBit) | landingBit;
        theirs &= ~landingBit;
    }
    nodeSides[d - 1][mover] = own;
    nodeSides[d - 1][child] = theirs;

    sides[to] = sides[from];
    kinds[to] = moved;
    sides[from] = NoSide;
    kinds[from] = Empty;
    if (special < 0) {
        // En passant: the pawn took the pawn beside it; now it lands behind it.
        const Square landing = -special;
        sides[landing] = sides[to];
        kinds[landing] = Pawn;
        sides[to] = NoSide;
        kinds[to] = Empty;
    }
    assert(squareIsConsistent(from) && squareIsConsistent(to));
    assert(special >= 0 || squareIsConsistent(-special));
    return 1;
}

void unmakeMove() {
    const int d = currentDepth;
    assert(cursorInRange(d));
    const int cursor = moveCursor[d]++;
    if (d <= LastPly) return;
    const Square from = listFrom[d][cursor];
    const Square to = listTo[d][cursor];
    const int special = listSpecial[d][cursor];

    std::int32_t* const kinds = board.pieceKind;
    std::int32_t* const sides = board.pieceSide;
    if (special < 0) {
        const Square landing = -special;
        sides[to] = sides[landing];
        kinds[to] = Pawn;
        sides[landing] = NoSide;
        kinds[landing] = Empty;
    }
    sides[from] = sides[to];
    kinds[from] = kinds[to];
    if (capturedKind[d] == NothingCaptured) {
        sides[to] = NoSide;
        kinds[to] = Empty;
    } else {
        sides[to] = sides[from] == HumanSide ? EngineSide : HumanSide;
        kinds[to] = capturedKind[d];
    }
    if (special == SpecialPromotion) kinds[from] = Pawn;
    assert(squareIsConsistent(from) && squareIsConsistent(to));
    assert(special >= 0 || squareIsConsistent(-special));
}

void makeNullMove(int target) {
    const int d = currentDepth;
    assert(d >= 0 && d < DepthSlots && target >= 0 && target < DepthSlots);
    ++nodeCount;
    ++nullMoveCount;
    nodeScore[target] = -nodeScore[d];
    nodeEnPassant[target] = NoSquare;
    PositionHash hash = nodeHash[d];
    if (nodeEnPassant[d] > NoSquare) hash ^= enPassantKey(nodeEnPassant[d]);
    nodeHash[target] = hash;
    nodeKings[target] = nodeKings[d];
    nodeSides[target][HumanSide] = nodeSides[d][HumanSide];
    nodeSides[target][EngineSide] = nodeSides[d][EngineSide];
}

}  // namespace osprey
