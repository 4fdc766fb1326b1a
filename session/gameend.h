// How a game stands for the side to move under the full rules: going on,
// mated, or drawn by stalemate or by one of the rules that end a game.
#pragma once

namespace osprey {

enum class GameEnd { None, WhiteMates, BlackMates, Stalemate, Repetition, FiftyMoves, InsufficientMaterial };

}  // namespace osprey
