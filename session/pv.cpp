#include "session/pv.h"

#include "board/board.h"
#include "board/gamemove.h"
#include "session/movetext.h"
#include "session/record.h"
#include "game/turn.h"
#include "hash/zobrist.h"
#include "hash/table.h"

namespace osprey {

namespace {

// The root's move: the search's own choice when it has made one, in the
// table's naming. The table keeps no entry with a mate score, so its move
// for the root may be an older iteration's.
ProbeResult rootMove() {
    const Square from = engineMoveFrom();
    const Square to = engineMoveTo();
    if (!isOnBoard(from) || !isOnBoard(to)) return storedEntry(EngineSide, boardHash());
    return ProbeResult{0, from, searchTargetOf(from, to)};
}

}  // namespace

int principalVariation(GameMove* moves, int maxMoves) {
    const Board saved = board;
    Side side = EngineSide;
    int count = 0;
    while (count < maxMoves) {
        const ProbeResult entry = count == 0 ? rootMove() : storedEntry(side, boardHash());
        const Square from = entry.moveFrom;
        if (!isOnBoard(from) || !isOnBoard(entry.moveTo) || sideAt(from) != side) break;
        if (!isLegalBoardMove(from, entry.moveTo, side)) break;
        const Square to = landingSquareOf(from, entry.moveTo);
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
    Position p = gameRecord.current;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out[n++] = ' ';
        writeMoveText(p, moves[i], out + n);
        while (out[n] != '\0') ++n;
        applyMove(p, moves[i]);
    }
    out[n] = '\0';
}

}  // namespace osprey
