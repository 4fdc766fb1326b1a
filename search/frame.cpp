/*
 * Holds the search frame's per-depth arrays and fills the MoveList of currentDepth. Both
 * generators put that depth's cursor back at 0. generateNodeMoves also hands the generator the
 * side's squares kept in the frame slot.
 */
#include "search/frame.h"

#include <cassert>

#include "movegen/movegen.h"

namespace osprey {

int currentDepth;
int nodeScore[DepthSlots];
PositionHash nodeHash[DepthSlots];
int nodeEnPassant[DepthSlots];
int capturedKind[DepthSlots];
int moveCursor[DepthSlots];
int firstFrom[DepthSlots];
int firstTo[DepthSlots];
int hasLegalMove[DepthSlots];
std::uint64_t nodeKings[DepthSlots];
std::uint64_t nodeSides[DepthSlots][2];

void setFirstMove(Square from, Square to) {
    assert(currentDepth >= 0 && currentDepth < DepthSlots);
    firstFrom[currentDepth] = from;
    firstTo[currentDepth] = to;
}

void generateMoves(Side side, Square firstFromSquare, Square firstToSquare) {
    assert(currentDepth >= 0 && currentDepth < DepthSlots);
    generateMoveList(currentDepth, side, nodeEnPassant[currentDepth], firstFromSquare,
                     firstToSquare);
    moveCursor[currentDepth] = 0;
}

void generateNodeMoves(Side side, Square firstFromSquare, Square firstToSquare) {
    assert(currentDepth >= 0 && currentDepth < DepthSlots);
    generateMoveListOf(currentDepth, side, nodeEnPassant[currentDepth], firstFromSquare,
                       firstToSquare, nodeSides[currentDepth][side != 0 ? EngineSide : HumanSide]);
    moveCursor[currentDepth] = 0;
}

}  // namespace osprey
