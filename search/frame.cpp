#include "search/frame.h"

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

void setFirstMove(Square from, Square to) {
    firstFrom[currentDepth] = from;
    firstTo[currentDepth] = to;
}

}  // namespace osprey
