// The game record: the position the game started from, the moves played
// since, and the colour the engine plays. Moves come and go in real
// coordinates for either side (castling both ways, en passant, every
// promotion piece); the record lays the current position out on the Board
// with the human's pieces at the bottom, so the search, the evaluation, the
// table and the book see the position as they always do. Taking moves back
// replays the record from its start.
#pragma once

#include <string_view>

#include "game/outcome.h"
#include "game/position.h"

namespace osprey {

constexpr int MaxGameMoves = 2048;  // half-moves a record holds

struct GameRecord {
    Position start;
    Position current;
    GameMove moves[MaxGameMoves];
    int moveCount;
    Colour engineColour;
};

extern GameRecord gameRecord;

// A new record from p with the engine on engineColour; lays p out.
void startRecord(const Position& p, Colour engineColour);
// The engine plays engineColour from now on; lays the position out again.
void setEngineColour(Colour engineColour);
// Puts the current position on the Board (the human's pieces at the bottom).
void layOutBoard();

// Board squares and real squares under the current orientation.
Square boardSquareOf(Square real);
Square realSquareOf(Square boardSquare);

// A move on the Board as the search names it (see board/gamemove.h).
struct BoardMove {
    Square from;
    Square to;
};
// The search's name of move on the Board as laid out now; false for a
// pawn's sideways step, which the search's naming would take for an en
// passant capture.
bool boardMoveOf(GameMove move, BoardMove* out);
// The Board's engine move (chosen by a search, in game naming) as a move in
// real coordinates.
GameMove engineGameMove();

// Whether move is legal for the side to move in the current position.
bool isLegalGameMove(GameMove move);
// Checks, plays and records move; false (and nothing changes) when it is
// not legal or the record is full.
bool playGameMove(GameMove move);
// Takes back count half-moves; false (and nothing changes) when the record
// holds fewer.
bool takeBackMoves(int count);

// The engine's turn (see engineTurn) on the current position, its move
// recorded. The engine must be the side to move.
const Outcome& recordEngineTurn(void (*chooseMove)());

// The side to move has no legal move.
bool sideToMoveHasNoMove();

}  // namespace osprey
