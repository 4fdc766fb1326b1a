// Counting the leaves of the legal move tree, the move generator's check
// against published figures. The last ply is counted without being played.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chess/position.h"

namespace chess {

std::uint64_t perft(const Position& pos, int depth);
// Each root move in text with its count, in generation order.
std::vector<std::pair<std::string, std::uint64_t>> perftDivide(const Position& pos, int depth);

}  // namespace chess
