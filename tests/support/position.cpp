/*
 * Puts the engine into a fixed starting state for each test and loads FEN positions onto its
 * board. prepareEngine builds the keys from seed 12345 and the move, piece-kind and square tables,
 * empties history and the transposition table, resets the time control and the search options, and
 * finally sets up the board. loadPosition then replaces that board with a FEN position.
 */
#include "support/position.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "common/fen.h"
#include "search/options.h"
#include "eval/eval.h"
#include "hash/timecontrol.h"
#include "hash/zobrist.h"
#include "hash/table.h"
#include "movegen/ordering.h"
#include "movegen/tables.h"
#include "search/alphabeta.h"
#include "search/driver.h"

namespace osprey {

void prepareEngine() {
    initZobristWithSeed(12345);
    buildMoveTables();
    fillPieceKindTables();
    buildSquareTables();
    clearHistory();
    clearTranspositionTable();
    initTimeControl();
    searchDepth = 3;
    iterativeDeepeningEnabled = 1;
    mtdfEnabled = 0;
    nullMoveEnabled = 1;
    bookEnabled = 0;
    mtdfGuess = 0;
    lastAlpha = 0;
    searchAbandoned = 0;
    setHumanIsBlack(0);
    setCastleKingSideRight(1);
    setCastleQueenSideRight(1);
    setEngineMove(NoSquare, NoSquare);
    setUpBoard();
}

void loadPosition(const char* fen) {
    Side toMove = 0;
    // The side to move that loadFen reports is thrown away. ASSERT_TRUE returns only from this
    // helper, so a caller goes on unless it checks for the fatal failure itself.
    ASSERT_TRUE(loadFen(fen, &toMove)) << fen;
}

}  // namespace osprey
