// What a turn hands to the console: the position as the human sees it, the
// engine's move and the announcement. When the human plays black the record
// holds the Board file-mirrored with the colours exchanged, and the move
// squares file-mirrored; the display completes the rank mirror.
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

// makeOutcome(status, ResetRequestSquare, ResetRequestSquare) records a reset,
// whose move squares read ResetOutcomeSquare.
constexpr Square ResetRequestSquare = -3;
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

const Outcome& makeOutcome(OutcomeStatus status, int from, int to);

}  // namespace osprey
