/*
 * Reads a FEN with the engine's own reader and starts the game record from it. Both entry points
 * share one loader and differ only in the side handed to startRecord and in whether the side to
 * move is reported.
 */
#include "common/fen.h"

#include "board/board.h"
#include "game/fen.h"
#include "movegen/tables.h"
#include "session/record.h"

namespace osprey {

namespace {

bool load(const char* fen, bool engineToMove, Side* sideToMove) {
    fillPieceKindTables();
    buildMoveTables();
    Position p{};
    // readFen signals failure with a non-null result, which is checked before anything is
    // recorded.
    if (fen == nullptr || readFen(fen, &p, FenRules::KingEnPrise) != nullptr) return false;
    // With engineToMove the FEN's own side to move is handed over; otherwise Black is, whatever
    // the FEN says.
    startRecord(p, engineToMove ? p.toMove : Black);
    if (sideToMove != nullptr) *sideToMove = p.toMove == White ? 0 : 1;
    return true;
}

}  // namespace

bool loadFen(const char* fen, Side* sideToMove) {
    if (sideToMove == nullptr) return false;
    return load(fen, false, sideToMove);
}

bool loadFenForEngine(const char* fen) { return load(fen, true, nullptr); }

}  // namespace osprey
