// The game in hand under xboard and UCI: one game on the full rules (see
// session/game.h) for both engines and both variants. Each operation here is
// the one way a protocol changes it. In normal chess the session keeps the
// game record (session/record.h) in step, since the classic engine, the
// built-in book and the pictures read the game there; the record's rules
// decide what the classic engine refuses (a set-up or a move it cannot
// play), so the classic answers stay its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/outcome.h"
#include "session/game.h"
#include "session/think.h"

namespace osprey {

const Game& gameInHand();

// A move of the record (session/record.h) as the full rules name it: its
// squares, and its promotion piece when it promotes (a queen when the record
// names none).
chess::Move namedInFullRules(GameMove move, bool promotes);
// A move's text as UCI writes it in the game in hand's position now; a
// reply's text in the position after the move.
std::string handMoveText(chess::Move move);
std::string handReplyText(chess::Move move, chess::Move reply);

// A new game from the start position with the engine on engineColour, in
// Fischer Random chess when asked (its standard array).
void startHandGame(Colour engineColour, bool fischerRandom = false);
// The record's game (after "new", "white", "edit" or a set-up through it)
// becomes the game in hand.
void takeRecordGame();
// A position given as a FEN, in the variant the game is in; false, and
// nothing changes, when it cannot be played. *why names the reason when the
// classic rules give one.
bool setUpHandGame(std::string_view fen, const char** why);
// A position and moves as UCI gives them (an empty fen: the start
// position). false, and nothing changes, when the FEN (*why) or a move
// (*badMove) cannot be played.
bool setUpHandGame(std::string_view fen, std::string_view moves, const char** why, std::string_view* badMove);

// A move from its text, as the side to move; false, and nothing changes, when
// it is illegal.
bool playHandMove(std::string_view text);
bool playHandMove(chess::Move move);
bool takeBackHandMoves(int count);
void setHandEngineColour(Colour colour);

// Whether the engine that thinks can play the game in hand (the classic
// engine plays normal chess only).
bool handPlayable();
// Whether a word on its own is a move in the game in hand beyond coordinates
// (castling as O-O in Fischer Random).
bool handReadsAsMove(std::string_view word);
// Whether a person watching sees the position as a picture (normal chess).
bool handPictures();
// Whether the engine ponders in this game (Fischer Random does not).
bool handPonders();
// A principal variation as xboard writes it in the game in hand (Fischer
// Random castles with O-O and O-O-O); whole moves, as many as room holds.
void writeHandVariation(const char* pv, char* out, std::size_t room);

// Whether the record holds the game in hand (normal chess that the classic
// rules can hold): the built-in book and the pictures read it there.
bool recordInStep();

// The engine's turn: its search, its move played. What happened, and the
// texts that tell it.
enum class TurnTexts {
    Console,      // the console's move line, picture and figures (the classic engine)
    MoveAndPicture,  // "move X", then the picture and any announcement
    MoveAndEnd,   // "move X", then the game's end, if any (Fischer Random)
};
struct HandTurn {
    ThinkResult result;
    bool moved;
    char move[8];          // as xboard writes it in this game
    GameEnd end;           // after the move
    const Outcome* picture;  // the position for a person watching; nullptr when there is none
    char promotionLetter;  // for the console's move line
    TurnTexts texts;
};
HandTurn playHandTurn(const Limits& limits, ThinkListener& listener);

}  // namespace osprey
