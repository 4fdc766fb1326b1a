// The game in hand under the protocols, on the full rules: the position it
// started from, the positions after each move (their keys give repetitions),
// and whether it is Fischer Random chess. Both engines play it: the strong
// engine searches its position and history as they are, the classic engine
// through the game record (session/record.h), which the session keeps in
// step with it wherever the classic rules can hold the game.
//
// Moves are read as xboard and UCI write them: coordinates (e2e4, e7e8q),
// castling as the king's two-square step or as the king taking its own rook,
// and in Fischer Random O-O and O-O-O (or with zeros), which is how it
// writes castling there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"
#include "game/position.h"
#include "session/gameend.h"

namespace osprey {

// Whether text is castling in xboard's letters: O-O or O-O-O, or the same
// with zeros.
bool isCastlingText(std::string_view text);

class Game {
public:
    Game();

    // The start position (Fischer Random's standard array is the same).
    void startAtStart(bool fischerRandom = false);
    // A FEN whose castling field is KQkq (in Fischer Random the outermost
    // rooks), Shredder (HAha) or X-FEN; false, and nothing changes, when it
    // is no position.
    bool start(std::string_view fen, bool fischerRandom = false);

    const chess::Position& position() const { return positions_.back(); }
    // The position now, its castling rooks named by their files in Fischer
    // Random.
    std::string fen() const { return position().fen(); }
    bool fischerRandom() const { return fischerRandom_; }
    Colour sideToMove() const;
    Colour engineColour() const { return engineColour_; }
    void setEngineColour(Colour colour) { engineColour_ = colour; }
    int engineMovesPlayed() const;
    int moveCount() const { return static_cast<int>(moves_.size()); }
    chess::Move moveAt(int index) const { return moves_[static_cast<std::size_t>(index)]; }
    const chess::Position& positionBefore(int index) const { return positions_[static_cast<std::size_t>(index)]; }
    // The keys of the positions before the one now, oldest first.
    const std::vector<chess::Key>& history() const { return keys_; }
    // The game holds as many moves as it can.
    bool full() const;

    // The legal move that text names, or NoMove.
    chess::Move readMove(std::string_view text) const;
    // The legal move with the squares and promotion piece of named (castling
    // named by the king's own move or by the king taking its rook), or NoMove.
    chess::Move legalMove(chess::Move named) const;
    // Plays a legal move; false when the game is full.
    bool play(chess::Move move);
    // Plays the move the text names when it is legal; false, and nothing
    // changes, otherwise.
    bool play(std::string_view text);
    // Takes back count moves; false, and nothing changes, when the game
    // holds fewer.
    bool takeBack(int count);
    GameEnd end() const;
    // The side to move has a legal move.
    bool hasLegalMove() const;

    // A move of the position now as xboard writes it in this game: O-O and
    // O-O-O for castling in Fischer Random, coordinates otherwise.
    std::string xboardText(chess::Move move) const;
    // A principal variation from the position now (moves as the engine
    // writes them, the king taking its rook in Fischer Random) in xboard's
    // letters; as many whole moves as room holds with the terminator.
    void writeXboardVariation(const char* pv, char* out, std::size_t room) const;

private:
    bool fischerRandom_ = false;
    std::vector<chess::Position> positions_;  // the start, then the position after each move
    std::vector<chess::Move> moves_;
    std::vector<chess::Key> keys_;            // of positions_ but the last
    Colour engineColour_ = Black;
};

}  // namespace osprey
