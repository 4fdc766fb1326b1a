/*
 * Keeps the game as a start position, a move list and the current position, and lays the global
 * Board out from the current position after each change. A GUI move is tested by laying out the
 * Board and asking the engine's generator, after mirroring its squares and translating it into the
 * generator's naming. Moves are applied in real coordinates, and a take-back replays the list from
 * the start. Square conversion depends on gameRecord.engineColour, so that colour must be set
 * first.
 */
#include "game/record.h"

#include "board/board.h"
#include "board/square.h"
#include "game/turn.h"
#include "movegen/movegen.h"

namespace osprey {

// Until startRecord runs, the record holds the start position with no moves and the engine playing
// black.
GameRecord gameRecord = {startPosition(), startPosition(), {}, 0, Black};

namespace {

constexpr std::size_t MoveTextLength = 4;  // "e2e4"
constexpr const char* PromotionLetters = "..nbrq";  // by PieceKind

void layOut(const Position& p, Colour engineColour) {
    const int flipped = engineColour == White ? 1 : 0;
    setHumanIsBlack(flipped);
    for (Square real = 0; real < SquareCount; ++real) {
        const Square s = flipped ? mirrorRank(real) : real;
        if (p.kind[real] == Empty) {
            clearSquare(s);
        } else {
            putPiece(s, p.colour[real] == engineColour ? EngineSide : HumanSide, p.kind[real]);
        }
    }
    if (p.enPassant == NoSquare) {
        clearEnPassantSquare();
    } else {
        setEnPassantSquare(flipped ? mirrorRank(p.enPassant) : p.enPassant);
    }
    const Colour human = otherColour(engineColour);
    setCastleKingSideRight((p.castling & castlingRight(human, true)) != 0 ? 1 : 0);
    setCastleQueenSideRight((p.castling & castlingRight(human, false)) != 0 ? 1 : 0);
    setEngineMove(NoSquare, NoSquare);
}

Side boardSideOf(Colour c) { return c == gameRecord.engineColour ? EngineSide : HumanSide; }

// Castling by either side: the right, an empty way between king and rook,
// and no attack on the king's square, the square it crosses or the one it
// lands on (kings of its side put there for one check test).
bool castlingIsLegal(const Position& p, GameMove move) {
    const Colour mover = p.colour[move.from];
    const bool kingSide = move.to > move.from;
    if ((p.castling & castlingRight(mover, kingSide)) == 0) return false;
    // The rook stands three files right of the king or four to its left: h1 or a1 from e1.
    const Square rook = kingSide ? move.from + 3 : move.from - 4;
    if (p.kind[rook] != Rook || p.colour[rook] != mover) return false;
    const int step = kingSide ? 1 : -1;
    for (Square s = move.from + step; s != rook; s += step) {
        if (p.kind[s] != Empty) return false;
    }
    // This lays out the record's current position, which the caller passes as p; the king's own
    // square is covered because the king is still on it.
    layOutBoard();
    const Side side = boardSideOf(mover);
    const Square crossed = boardSquareOf(move.from + step);
    const Square landing = boardSquareOf(move.to);
    putPiece(crossed, side, King);
    putPiece(landing, side, King);
    const int attacked = inCheck(side);
    clearSquare(crossed);
    clearSquare(landing);
    return attacked == 0;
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

void layOutBoard() { layOut(gameRecord.current, gameRecord.engineColour); }

Square boardSquareOf(Square real) { return gameRecord.engineColour == White ? mirrorRank(real) : real; }
// The rank mirror is its own inverse, so one mapping serves both directions.
Square realSquareOf(Square boardSquare) { return boardSquareOf(boardSquare); }

bool readMoveText(std::string_view text, GameMove* move) {
    if (text.size() != MoveTextLength && text.size() != MoveTextLength + 1) return false;
    for (std::size_t i = 0; i < MoveTextLength; i += 2) {
        if (!isFileLetter(text[i]) || !isRankDigit(text[i + 1])) return false;
    }
    PieceKind promotion = Empty;
    // The fifth character must be a lower-case n, b, r or q: "e7e8q" gives Queen, while "e7e8k" is
    // refused.
    if (text.size() == MoveTextLength + 1) {
        for (PieceKind k = Knight; k <= Queen; ++k) {
            if (text[MoveTextLength] == PromotionLetters[k]) promotion = k;
        }
        if (promotion == Empty) return false;
    }
    *move = GameMove{squareFromText(text.data()), squareFromText(text.data() + 2), promotion};
    return true;
}

void writeMoveText(const Position& before, GameMove move, char* out) {
    writeSquareText(move.from, out);
    writeSquareText(move.to, out + 2);
    int n = 4;
    // Only a pawn reaching the last row gets a letter, 'q' when none was chosen, so out needs room
    // for six characters.
    if (before.kind[move.from] == Pawn && isLastRow(move.to)) {
        out[n++] = PromotionLetters[move.promotion == Empty ? Queen : move.promotion];
    }
    out[n] = '\0';
}

bool isLegalGameMove(GameMove move) {
    const Position& p = gameRecord.current;
    if (!isOnBoard(move.from) || !isOnBoard(move.to)) return false;
    if (p.colour[move.from] != p.toMove || p.colour[move.to] == p.toMove) return false;
    const bool pawn = p.kind[move.from] == Pawn;
    // A promotion piece is accepted only from Knight to Queen, and only for a pawn reaching the
    // last row.
    if (move.promotion != Empty &&
        (move.promotion < Knight || move.promotion > Queen || !(pawn && isLastRow(move.to))))
        return false;
    if (isCastlingMove(p, move)) return castlingIsLegal(p, move);
    // The generator names an en passant capture as a sideways step onto the
    // captured pawn; typed as such it is no chess move.
    if (pawn && rowOf(move.from) == rowOf(move.to)) return false;

    layOutBoard();
    const Side side = boardSideOf(p.toMove);
    Square to = boardSquareOf(move.to);
    // For an en passant capture the Board test gets the captured pawn's square, one row behind the
    // landing square from the mover's side.
    if (isEnPassantCapture(p, move)) {
        to = boardSquareOf(move.to + (p.toMove == White ? RowStep : -RowStep));
    }
    const bool legal = isLegalMoveFor(boardSquareOf(move.from), to, side) == 0;
    // The Board is laid out again from the record, so callers find it matching the current
    // position.
    layOutBoard();
    return legal;
}

bool playGameMove(GameMove move) {
    if (gameRecord.moveCount >= MaxGameMoves || !isLegalGameMove(move)) return false;
    applyMove(gameRecord.current, move);
    gameRecord.moves[gameRecord.moveCount++] = move;
    layOutBoard();
    return true;
}

bool takeBackMoves(int count) {
    if (count < 0 || count > gameRecord.moveCount) return false;
    // Positions are not kept per move, so the current one is rebuilt by replaying the remaining
    // moves; a count of 0 only lays out the Board again.
    gameRecord.moveCount -= count;
    gameRecord.current = gameRecord.start;
    for (int i = 0; i < gameRecord.moveCount; ++i) applyMove(gameRecord.current, gameRecord.moves[i]);
    layOutBoard();
    return true;
}

const Outcome& recordEngineTurn(void (*chooseMove)()) {
    layOutBoard();
    const Outcome& result = engineTurn(chooseMove);
    // The engine's squares are read back from the Board and mirrored to real ones; an Empty
    // promotion plays as a queen.
    if (result.outcomeFrom > NoSquare && gameRecord.moveCount < MaxGameMoves) {
        const GameMove move{realSquareOf(engineMoveFrom()), realSquareOf(engineMoveTo()), Empty};
        applyMove(gameRecord.current, move);
        gameRecord.moves[gameRecord.moveCount++] = move;
    }
    return result;
}

bool colourInCheck(const Position& p, Colour c) {
    const Board saved = board;
    layOut(p, White);
    const int checked = inCheck(c == White ? EngineSide : HumanSide);
    board = saved;
    return checked != 0;
}

bool sideToMoveHasNoMove() {
    layOutBoard();
    const int status = sideStatus(boardSideOf(gameRecord.current.toMove));
    layOutBoard();
    // Statuses from StatusDraw upward, a draw or either mate, mean the side to move has no move.
    return status >= StatusDraw;
}

}  // namespace osprey
