#include "search/guisearch.h"

#include "board/board.h"
#include "hash/timecontrol.h"
#include "search/alphabeta.h"
#include "search/deepening.h"
#include "search/frame.h"
#include "search/legalmoves.h"
#include "search/limits.h"
#include "search/makemove.h"
#include "search/options.h"

namespace osprey {

namespace {

// Scores at or beyond this are won or lost kings, not material.
constexpr int MateThreshold = KingCaptureScore;

}  // namespace

bool searchForGui(const SearchRequest& request) {
    if (nullMoveEnabled == 1 && lowMaterial() == 1) nullMoveEnabled = 0;
    searchAbandoned = 0;
    setEngineMove(NoSquare, NoSquare);
    const std::int64_t start = searchLimits.start;
    const std::uint64_t startNodes = nodeCount;
    if (request.useBook && bookEnabled == 1 && setBookMove()) {
        rootDepth = 0;
        return true;
    }

    searchLimits.softMs = request.softMs;
    const int maxDepth = request.maxDepth < BudgetFirstDepth ? BudgetFirstDepth
                         : request.maxDepth > MaxSearchDepth ? MaxSearchDepth
                                                             : request.maxDepth;
    const int firstDepth = request.deepen ? BudgetFirstDepth : maxDepth;
    deepen(TimePolicy{TimeForm::Budget, firstDepth, maxDepth, start, startNodes});
    if (engineMoveFrom() == NoSquare) chooseFirstLegalMove();
    translateEnPassant();
    return false;
}

void chooseFirstLegalMove() {
    setEngineMove(NoSquare, NoSquare);
    const int saved = currentDepth;
    LegalMoves moves(EngineSide);
    Square from = NoSquare;
    Square to = NoSquare;
    if (moves.next(&from, &to)) setEngineMove(from, to);
    currentDepth = saved;
}

bool isMateScore(int score) { return score >= MateThreshold || score <= -MateThreshold; }

int mateInMoves(int score, int depth) {
    // A king is captured at remaining depth d with score 3000 + 4d: the mated
    // side stood at ply depth - d, and a move is two plies.
    const int magnitude = score < 0 ? -score : score;
    const int plies = depth - (magnitude - KingCaptureScore) / DepthBonus;
    return score > 0 ? (plies + 1) / 2 : -(plies / 2);
}

}  // namespace osprey
