/*
 * Keeps the one game record, a start position plus the moves played since, and keeps the Board in
 * step with it through layOutBoard, which lays out the current position turned by the engine's
 * colour. Moves arrive in real coordinates. isLegalGameMove checks castling on the Position itself
 * and checks every other move by translating it with boardMoveOf and asking the Board.
 * playGameMove and recordEngineTurn both append to moves and advance current. takeBackMoves
 * rebuilds current by replaying from start, so start must stay as startRecord set it.
 */
#include "session/record.h"

#include "board/board.h"
#include "board/gamemove.h"
#include "game/game.h"
#include "game/layout.h"
#include "board/square.h"
#include "game/turn.h"
#include "movegen/movegen.h"

namespace osprey {

// Until startRecord runs, the record sits at the start position with no moves and the engine on
// black.
GameRecord gameRecord = {startPosition(), startPosition(), {}, 0, Black};

namespace {

Side boardSideOf(Colour c) { return c == gameRecord.engineColour ? EngineSide : HumanSide; }

// Castling by either side: the right, its rook at home, then castling's own
// rule on the Board.
bool castlingIsLegal(const Position& p, GameMove move) {
    const Colour mover = p.colour[move.from];
    const bool kingSide = move.to > move.from;
    if ((p.castling & castlingRight(mover, kingSide)) == 0) return false;
    // The rook's home is three squares above the king's square on the king side and four below on
    // the queen side, in real numbering.
    const Square rook = kingSide ? move.from + 3 : move.from - 4;
    if (p.kind[rook] != Rook || p.colour[rook] != mover) return false;
    // castlingIsSafe reads the Board, so the position is laid out on it first.
    layOutBoard();
    return castlingIsSafe(boardSideOf(mover), boardSquareOf(move.from), boardSquareOf(rook));
}

}  // namespace

void startRecord(const Position& p, Colour engineColour) {
    gameRecord.start = p;
    gameRecord.current = p;
    gameRecord.moveCount = 0;
    gameRecord.engineColour = engineColour;
    layOutBoard();
}

void setEngineColour(Colour engineColour) {
    gameRecord.engineColour = engineColour;
    layOutBoard();
}

void layOutBoard() { layOutPosition(gameRecord.current, gameRecord.engineColour); }

Square boardSquareOf(Square real) { return gameRecord.engineColour == White ? mirrorRank(real) : real; }
// The one mapping serves both ways, which relies on mirrorRank undoing itself.
Square realSquareOf(Square boardSquare) { return boardSquareOf(boardSquare); }

bool isLegalGameMove(GameMove move) {
    const Position& p = gameRecord.current;
    if (!isOnBoard(move.from) || !isOnBoard(move.to)) return false;
    if (p.colour[move.from] != p.toMove || p.colour[move.to] == p.toMove) return false;
    const bool pawn = p.kind[move.from] == Pawn;
    // A promotion piece is accepted only for a pawn reaching the last row, and only in the range
    // from Knight to Queen.
    if (move.promotion != Empty &&
        (move.promotion < Knight || move.promotion > Queen || !(pawn && isLastRow(move.to))))
        return false;
    if (isCastlingMove(p, move)) return castlingIsLegal(p, move);

    layOutBoard();
    BoardMove onBoard;
    const bool legal =
        boardMoveOf(move, &onBoard) && isLegalBoardMove(onBoard.from, onBoard.to, boardSideOf(p.toMove));
    // The position is laid out again so the Board shows the current position whatever the check
    // left there.
    layOutBoard();
    return legal;
}

bool boardMoveOf(GameMove move, BoardMove* out) {
    const Square from = boardSquareOf(move.from);
    const Square to = boardSquareOf(move.to);
    if (isSidewaysPawnStep(from, to)) return false;
    *out = BoardMove{from, searchTargetOf(from, to)};
    return true;
}

GameMove engineGameMove() { return GameMove{realSquareOf(engineMoveFrom()), realSquareOf(engineMoveTo()), Empty}; }

bool playGameMove(GameMove move) {
    if (gameRecord.moveCount >= MaxGameMoves || !isLegalGameMove(move)) return false;
    applyMove(gameRecord.current, move);
    gameRecord.moves[gameRecord.moveCount++] = move;
    layOutBoard();
    return true;
}

bool takeBackMoves(int count) {
    if (count < 0 || count > gameRecord.moveCount) return false;
    gameRecord.moveCount -= count;
    gameRecord.current = gameRecord.start;
    // Example: with 5 moves recorded, takeBackMoves(2) keeps 3 and replays them from start; a
    // count of 0 just replays all of them.
    for (int i = 0; i < gameRecord.moveCount; ++i) applyMove(gameRecord.current, gameRecord.moves[i]);
    layOutBoard();
    return true;
}

const Outcome& recordEngineTurn(void (*chooseMove)()) {
    layOutBoard();
    const Outcome& result = engineTurn(chooseMove);
    // An outcomeFrom above NoSquare means engineTurn played a move, which is then recorded in real
    // coordinates.
    if (result.outcomeFrom > NoSquare && gameRecord.moveCount < MaxGameMoves) {
        const GameMove move = engineGameMove();
        applyMove(gameRecord.current, move);
        gameRecord.moves[gameRecord.moveCount++] = move;
    }
    return result;
}

bool sideToMoveHasNoMove() {
    layOutBoard();
    const int status = sideStatus(boardSideOf(gameRecord.current.toMove));
    layOutBoard();
    // Every status from StatusDraw upward is taken as no legal move.
    return status >= StatusDraw;
}

}  // namespace osprey
