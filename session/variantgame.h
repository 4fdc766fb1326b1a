// A game of Fischer Random chess under the full rules, kept apart from the
// game record (whose positions cannot hold its set-ups): the position it
// started from, the positions after each move, and the colour the engine
// plays. Moves come and go as xboard writes them in Fischer Random, castling
// as O-O and O-O-O; the strong engine searches the game as a position given
// to it, so the game thinks only in Strong mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"
#include "game/position.h"
#include "session/gameend.h"
#include "session/think.h"

namespace osprey {

// Whether text is castling in xboard's letters: O-O or O-O-O, or the same
// with zeros.
bool isCastlingText(std::string_view text);

// The engine's turn: its move as xboard reads it ("O-O", "e7e8q"), and how
// the game stands after it.
struct VariantTurn {
    bool moved;
    std::string move;
    GameEnd end;
};

// start() comes before anything else.
class VariantGame {
public:
    // The standard array, white to move.
    void start();
    // A FEN whose castling field is KQkq (the outermost rooks), Shredder
    // (HAha) or X-FEN; false, and nothing changes, when it is no position.
    bool start(std::string_view fen);

    // The position now, its castling rooks named by their files.
    std::string fen() const { return now().fen(); }
    Colour sideToMove() const;
    Colour engineColour() const { return engineColour_; }
    void setEngineColour(Colour colour) { engineColour_ = colour; }
    int engineMovesPlayed() const;
    // The game holds as many moves as it can.
    bool full() const;

    // Plays the move the text names when it is legal: O-O, O-O-O (or with
    // zeros), the king taking its own rook, the king onto its castling
    // square when no other king move goes there, or coordinates such as
    // e2e4 and e7e8q. false, and nothing changes, otherwise.
    bool play(std::string_view text);
    // Takes back count moves; false, and nothing changes, when the game
    // holds fewer.
    bool takeBack(int count);
    GameEnd end() const;

    // Think's search of the position now (the engine plays the side to move
    // from now on), with the game's moves before it for repetitions.
    ThinkResult think(const Limits& limits, ThinkListener& listener);
    // Think's search, and its move played.
    VariantTurn playEngineTurn(const Limits& limits, ThinkListener& listener);

    // A principal variation from the position now, as think writes it (the
    // king taking its rook), in xboard's letters; as many whole moves as
    // room holds with the terminator.
    void writeXboardVariation(const char* pv, char* out, std::size_t room) const;

private:
    const chess::Position& now() const { return positions_.back(); }
    void playMove(chess::Move move);

    std::string startFen_;
    std::vector<chess::Position> positions_;  // the start, then the position after each move
    std::vector<chess::Move> moves_;
    Colour engineColour_ = Black;
};

}  // namespace osprey
