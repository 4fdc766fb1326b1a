// The engine's one FEN reader and its writer. Reading is strict: a FEN that
// is malformed or names an impossible position is refused with a reason and
// the position it was to fill is left as it was.
#pragma once

#include <string_view>

#include "game/position.h"

namespace osprey {

// The longest FEN with its terminator: a placement of 71 characters (eight
// per rank and the slashes), the side, four rights, an en passant square and
// two counters of up to ten digits, each field after a space.
constexpr int FenBufferSize = 71 + 2 + 5 + 3 + 2 * 11 + 1;

// What readFen demands beyond the syntax, the kings and the pawns' ranks.
enum class FenRules {
    Game,         // the side not to move must not be in check
    KingEnPrise,  // also a position with that king en prise (tools and tests)
};

// nullptr when text is a sound position (stored in *out), else why not.
// The two move counters may be left out; castling rights whose king or rook
// is not on its square are dropped. The move tables must be built.
const char* readFen(std::string_view text, Position* out, FenRules rules = FenRules::Game);

// Writes p as a FEN, terminated, into out (FenBufferSize characters).
void writeFen(const Position& p, char* out);

}  // namespace osprey
