// The strong engine behind think when the Mode option says Strong: it
// searches the game in hand (session/hand.h) as it stands, the limits become
// the strong engine's, and its reports become the session's. The engine and its table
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

// A new game: the strong engine's table and histories emptied when it has
// them.
void startStrongGame();

// Every game from now on plays its levels with this seed (tests and
// measurements); otherwise each new game draws a fresh one.
void setLevelSeed(std::uint64_t seed);

// The strong engine behind think.
ThinkingEngine& strongThinker();

// Counts the legal move tree of the position in hand to depth plies: each
// root move's count through line, and the total returned.
std::uint64_t strongPerft(int depth, void (*line)(const char* move, std::uint64_t count));

}  // namespace osprey
