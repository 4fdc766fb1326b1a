#include "game/pv.h"

#include "board/board.h"
#include "board/gamemove.h"
#include "game/record.h"
#include "game/turn.h"
#include "hash/zobrist.h"

namespace osprey {

namespace {

// The root's move: the search's own choice when it has made one, in the
// table's naming (an en passant capture goes to the captured pawn). The
// table keeps no entry with a mate score, so its move for the root may be
// an older iteration's.
ProbeResult rootMove() {
    Square from = engineMoveFrom();
    Square to = engineMoveTo();
    if (!isOnBoard(from) || !isOnBoard(to)) return storedEntry(EngineSide, boardHash());
    if (kindAt(from) == Pawn && fileOf(from) != fileOf(to) && sideAt(to) == NoSide) to -= RowStep;
    return ProbeResult{0, from, to};
}

}  // namespace

int principalVariation(GameMove* moves, int maxMoves) {
    const Board saved = board;
    Side side = EngineSide;
    int count = 0;
    while (count < maxMoves) {
        const ProbeResult entry = count == 0 ? rootMove() : storedEntry(side, boardHash());
        const Square from = entry.moveFrom;
        Square to = entry.moveTo;
        if (!isOnBoard(from) || !isOnBoard(to) || sideAt(from) != side) break;
        if (isLegalMoveFor(from, to, side) != 0) break;
        // The table names an en passant capture by the captured pawn's square.
        if (kindAt(from) == Pawn && rowOf(from) == rowOf(to)) to += side == EngineSide ? RowStep : -RowStep;
        moves[count++] = GameMove{realSquareOf(from), realSquareOf(to), Empty};
        applyGameMove(from, to);
        side = otherSide(side);
    }
    board = saved;
    return count;
}

void principalVariationText(char* out, int maxMoves) {
    constexpr int MostMoves = 64;
    GameMove moves[MostMoves];
    const int count = principalVariation(moves, maxMoves < MostMoves ? maxMoves : MostMoves);
    const Board saved = board;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out[n++] = ' ';
        writeSquareText(moves[i].from, out + n);
        writeSquareText(moves[i].to, out + n + 2);
        n += 4;
        const Square from = boardSquareOf(moves[i].from);
        if (kindAt(from) == Pawn && isLastRow(moves[i].to)) out[n++] = 'q';
        applyGameMove(from, boardSquareOf(moves[i].to));
    }
    out[n] = '\0';
    board = saved;
}

}  // namespace osprey
