// What a turn hands to the console: the engine's move line, the board picture
// as comment lines, the announcement and the orientation line. When the
// human plays black the picture shows the real board from black's side.
#pragma once

#include "board/types.h"

namespace osprey {

using OutcomeStatus = std::int32_t;
constexpr OutcomeStatus StatusIllegal = -1;
constexpr OutcomeStatus StatusNone = 0;
constexpr OutcomeStatus StatusCheck = 1;
constexpr OutcomeStatus StatusDraw = 2;
constexpr OutcomeStatus StatusHumanMated = 3;
constexpr OutcomeStatus StatusEngineMated = 4;

constexpr Square ResetRequestSquare = -3;  // makeOutcome's "after a reset"
constexpr Square ResetOutcomeSquare = -20;

struct Outcome {
    std::int32_t boardKind[SquareCount];
    std::int32_t boardSide[SquareCount];  // 0 white, 1 black, -1 empty, as shown
    OutcomeStatus status;
    std::int32_t outcomeFrom;
    std::int32_t outcomeTo;
    std::int32_t humanIsBlack;
};

extern Outcome outcome;

// "move " and the two squares, in one static buffer that each call overwrites.
const char* moveText(Square from, Square to);
const Outcome& makeOutcome(OutcomeStatus status, int from, int to);
void printOutcome(const Outcome& record);

}  // namespace osprey
