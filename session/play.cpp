#include "session/play.h"

#include "board/board.h"
#include "game/fen.h"
#include "game/game.h"
#include "game/turn.h"
#include "hash/table.h"
#include "hash/zobrist.h"
#include "movegen/tables.h"
#include "search/driver.h"
#include "session/record.h"
#include "session/strong.h"

namespace osprey {

namespace {

// Whether the move takes one of the human's pawns to its last row, looked
// at on the Board (from and to as the turn driver takes them).
bool promotesHumanPawn(Square from, Square to) {
    if (humanIsBlack()) {
        from = mirrorFile(from);
        to = mirrorFile(to);
    }
    // The human's pawns promote on row 0.
    return kindAt(from) == Pawn && sideAt(from) == HumanSide && rowOf(to) == 0;
}

}  // namespace

const Outcome& startNewGame() {
    setHumanIsBlack(0);
    initZobrist();
    buildMoveTables();
    newGame();
    const Outcome& reset = playTurn(ResetRequest, 0);
    startRecord(startPosition(), Black);
    return reset;
}

const Outcome& startGameEngineFirst() {
    setHumanIsBlack(1);
    buildMoveTables();
    newGame();
    startRecord(startPosition(), White);
    return recordEngineTurn(chooseEngineMove);
}

void startGuiGame() {
    clearTranspositionTable();
    newGame();  // builds the book into the table: after the clearing
    startRecord(startPosition(), White);
    startStrongGame();
}

const Outcome* playConsoleMove(GameMove move) {
    // The turn driver takes the squares rank-mirrored when the human plays
    // black; it adds the file mirror itself.
    Square from = move.from;
    Square to = move.to;
    if (humanIsBlack()) {
        from = rotateHalfTurn(from);
        to = rotateHalfTurn(to);
    }
    if (move.promotion != Empty) {
        if (!promotesHumanPawn(from, to)) return nullptr;
        // Every promotion makes a queen.
        if (move.promotion != Queen) return &illegalOutcome();
    }
    return &playTurn(from, to);
}

const char* readPosition(std::string_view fen, Position* out) { return readFen(fen, out); }

const char* soundPosition(const Position& p, Position* out) {
    char fen[FenBufferSize];
    writeFen(p, fen);
    return readFen(fen, out);
}

const Outcome& recordOutcome() {
    layOutBoard();
    return makeOutcome(StatusNone, NoSquare, NoSquare);
}

const Outcome& illegalOutcome() { return makeOutcome(StatusIllegal, NoSquare, NoSquare); }

}  // namespace osprey
