// The strong engine behind think when the Mode option says Strong: the game
// in hand becomes a full-rules position, the limits become the strong
// engine's, and its reports become the session's. The engine and its table
// are made the first time Strong mode is chosen, so the classic engine
// alone allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/options.h"
#include "session/think.h"

namespace osprey {

// The deepest search the strong engine is asked for, in plies.
constexpr int StrongMostDepth = 120;

// Applies a changed option of the strong engine's when it acts now (Strong
// mode); what it could not do, or nullptr.
const char* strongOptionChanged(OptionId id);

// A position given as text (a FEN, or the start position when fen is empty,
// then moves in long algebraic notation), read with the full rules and kept
// for the next think. Returns nullptr, or what is wrong: with an illegal
// move, its text in *badMove. A Fischer Random game's position writes its
// castling as the king taking its own rook whatever the option Chess960 says.
const char* setStrongPosition(std::string_view fen, std::string_view moves, std::string_view* badMove,
                              bool fischerRandom = false);
// Think takes the game record's position again.
void forgetStrongPosition();
// A new game: the record's position again, and the strong engine's table
// and histories emptied when it has them.
void startStrongGame();
// The game record holds the same game as the position given, so the built-in
// book may be asked about it.
void noteRecordInStep();

ThinkResult thinkStrong(const Limits& limits, ThinkListener& listener);
void strongPonderhit();
// The same, its time planned from these limits instead of the ones the
// ponder search began with, and counted from the search's start (from the
// listener's pollInput only).
void strongPonderhit(const Limits& limits);

// Counts the legal move tree of the position in hand to depth plies: each
// root move's count through line, and the total returned.
std::uint64_t strongPerft(int depth, void (*line)(const char* move, std::uint64_t count));

}  // namespace osprey
