// Game records in PGN as xboard and other programs write them: tag pairs,
// then move text with move numbers, comments ({...} and ; to the end of the
// line), variations ((...), skipped), NAGs ($n) and a result. The reader is
// tolerant: a game it cannot follow is returned with the reason, and the
// games after it are read as usual.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "chess/position.h"

namespace records {

struct PgnGame {
    std::vector<std::pair<std::string, std::string>> tags;  // in the file's order
    std::vector<std::string> moves;                          // the main line's SAN texts
    std::string result;                                      // "1-0", "0-1", "1/2-1/2", "*", or empty when missing
    std::string error;                                       // why the game cannot be read; empty when it can

    // The tag's value, or empty.
    std::string tag(const std::string& name) const;
};

std::vector<PgnGame> readPgn(std::istream& in);

// A game played out: the position before each move, and the moves.
struct PlayedGame {
    std::vector<chess::Position> positions;  // positions[i] is before moves[i]
    std::vector<chess::Move> moves;
};

// Plays the game from its FEN tag (with SetUp "1", or the standard start),
// Chess960 when the Variant tag says so; false with the reason in `error` at
// the first move text that names no legal move.
bool playGame(const PgnGame& game, PlayedGame& out, std::string& error);

}  // namespace records
